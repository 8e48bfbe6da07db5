// The edit history: each edit of the 16 tracks is one step that can be undone and
// redone. A step keeps only the cells the edit changed, so a long history costs
// little memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "runtime/string.h"

struct EngineState;

class EditHistory {
public:
    // The oldest step goes when a new one would exceed this.
    static constexpr size_t kMaxSteps = 4096;

    struct Cell {
        uint8_t track;  // 0-15: note, volume, instrument, octave tracks of channels 1-4
        uint16_t row;
        char16_t before, after;
    };

    // A new step; the steps that were undone can no longer be redone.
    void Record(std::vector<Cell> cells);
    // Steps back (forward) one edit; false when there is none.
    bool Undo(EngineState& e);
    bool Redo(EngineState& e);
    // Forgets every step: the history starts at the song as it is now.
    void Clear();

    size_t UndoSteps() const { return done_; }
    size_t RedoSteps() const { return steps_.size() - done_; }

private:
    std::deque<std::vector<Cell>> steps_;
    size_t done_ = 0;  // steps_[0, done_) are in the song; the rest were undone
};

// Brackets one edit: remembers the tracks when made, and records what changed
// as one step of the engine's history when it goes out of scope. An edit that
// changes nothing records nothing.
class TrackEdit {
public:
    explicit TrackEdit(EngineState& e);
    ~TrackEdit();
    TrackEdit(const TrackEdit&) = delete;
    TrackEdit& operator=(const TrackEdit&) = delete;

private:
    EngineState& e_;
    std::array<String, 16> before_;
};
