// What the screen is drawn from, in brief: a frame is built again only when this
// differs from what the last one was built from, or while something on the screen
// moves by itself (playing, an export, a falling level meter).
#pragma once

#include <array>

#include "runtime/string.h"
#include "tracker/state.h"

struct ScreenInputs {
    std::array<int, 15> values{};
    std::array<int, 8> params{};     // the selected instrument's
    std::array<int, 32> patterns{};  // the position list's
    PerChannel<float> CHOn{};
    PerChannel<int> meter_H{};
    String status, filename, description;
    // Tracks are compared by identity: an edit makes a new one.
    PerChannel<String> Track{}, VolumeTrack{}, InstTrack{}, OctaveTrack{};

    bool operator==(const ScreenInputs& o) const;
};

ScreenInputs ScreenInputsOf(const EngineState& e);

// True while the screen changes from frame to frame with no change of its inputs.
bool ScreenMoving(const EngineState& e);
