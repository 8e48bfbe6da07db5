// A frame is built only when the screen's inputs changed: through a session of
// edits, clicks, play and stop, whenever the engine says its screen did not
// change, building the frame anyway gives exactly the frame shown before.
#include "tracker/screen_changes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/recording_graphics.h"
#include "tests/support/editor_scenario.h"

namespace {

// Everything one frame sent to the device: the vertices of its batches, in order.
std::vector<GraphicsVertex> Drawn(const RecordingGraphics& device) {
    std::vector<GraphicsVertex> out;
    for (const RecordedCall* c : device.CallsOf(RecordedCall::Flush)) {
        out.insert(out.end(), c->vertices.begin(), c->vertices.end());
    }
    return out;
}

bool SameFrame(const std::vector<GraphicsVertex>& a, const std::vector<GraphicsVertex>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(GraphicsVertex)) == 0;
}

TEST(ScreenChanges, AFrameIsSkippedOnlyWhenItWouldComeOutTheSame) {
    RecordingGraphics device;
    ResetGraphicsModule();
    SetGraphicsDevice(&device);
    SetFont(nullptr, 32);
    EditorScenario s;
    SoundEngine& e = s.e();

    std::vector<GraphicsVertex> shown;
    auto render = [&] {
        device.Clear();
        device.BeginRender();
        BeginRender();
        e.OnRender();
        EndRender();
        device.EndRender();
        return Drawn(device);
    };
    EXPECT_TRUE(e.ScreenChanged()) << "nothing was shown yet";
    s.Update();  // the first update pulls the blank instrument's values into range
    shown = render();

    struct Step {
        const char* what;
        std::function<void()> act;
        bool changes;  // the screen must change after it
    };
    const Step steps[] = {
        {"an idle update", [&] { s.Update(); }, false},
        {"start editing", [&] { s.StartEditing(); }, true},
        {"type a note", [&] { s.TypeEach("q"); }, true},
        {"idle", [&] { s.Update(5); }, false},
        {"cursor down", [&] { s.Press(KEY_DOWN); s.Update(); }, true},
        {"a volume digit", [&] { s.Press(KEY_RIGHT); s.Update(); s.TypeEach("7"); }, true},
        {"the WAV spin box", [&] { s.Click(561 + 24, 168 + 8); s.Update(); }, true},
        {"a click on nothing", [&] { s.Click(630, 470); s.Update(); }, false},
        {"the pointer moves", [&] { s.Wheel(10, 10, 0); s.Update(); }, false},
        {"mute channel 2", [&] { s.Press(KEY_F6); s.Update(); }, true},
        {"the file name field", [&] { s.Click(100, 450); s.Update(); s.TypeEach("ab"); }, true},
        {"Enter", [&] { s.Press(KEY_ENTER); s.Update(); }, true},
        {"play", [&] { s.Press(KEY_F1); s.Update(30); }, true},
        {"stop", [&] { s.Press(KEY_SPACE); s.Update(); }, true},
        {"a long rest", [&] { s.Update(100); }, false},
        {"undo", [&] { s.Hold(KEY_CONTROL); s.Press(KEY_Z); s.Update(); s.Release(KEY_CONTROL); }, true},
        {"page down", [&] { s.Press(KEY_PAGEDOWN); s.Update(); }, true},
        {"the key reference", [&] { s.Press(KEY_F3); s.Update(); }, true},
        {"a click under it", [&] { s.Click(50, 100); s.Update(); }, false},
        {"the reference hidden", [&] { s.Press(KEY_F3); s.Update(); }, true},
    };
    for (const Step& step : steps) {
        step.act();
        bool changed = e.ScreenChanged();
        // While meters fall after play, every frame differs; let them settle.
        for (int k = 0; k < 100 && changed && e.STATUS != 1 && ScreenMoving(e); ++k) {
            shown = render();
            s.Update();
            changed = e.ScreenChanged();
        }
        const std::vector<GraphicsVertex> now = render();
        if (!changed) {
            EXPECT_TRUE(SameFrame(now, shown)) << step.what << ": skipped, but the frame differs";
        } else if (step.changes) {
            EXPECT_FALSE(SameFrame(now, shown)) << step.what << ": the screen should show it";
        }
        if (!step.changes) {
            EXPECT_FALSE(changed) << step.what << ": nothing on screen changed";
        }
        shown = now;
        EXPECT_TRUE(!e.ScreenChanged() || ScreenMoving(e)) << step.what << ": just drawn";
    }
    ResetGraphicsModule();
}

}  // namespace
