// The edit history through the keys and the undo button: one step per edit of
// every kind, redo, a full history and a load.
#include "tracker/history.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/editor_scenario.h"
#include "tests/support/song_check.h"
#include "tests/support/temp_dir.h"
#include "tracker/filecmd.h"
#include "tracker/songfile.h"

namespace {

using song_check::SameSong;

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { s.StartEditing(); }

    void UndoButton() {
        s.Click(570 + 27, 336 + 10);
        s.Update();
    }
    // Control held around a key, as the host reports a shortcut.
    void Shortcut(int key, bool shift = false) {
        s.Hold(KEY_CONTROL);
        if (shift) s.Hold(KEY_SHIFT);
        s.Press(key);
        s.Update();
        if (shift) s.Release(KEY_SHIFT);
        s.Release(KEY_CONTROL);
    }
    void Column(int column, int row) {
        e.EDIT_CHANNEL = column;
        e.Cursorpos = row;
    }

    EditorScenario s;
    SoundEngine& e = s.e();
};

// Each kind of edit is one step; undo takes back exactly that edit, newest
// first, and redo brings each back in turn.
TEST_F(HistoryTest, EveryKindOfEditIsOneStepBackAndForth) {
    std::vector<EngineState> states{e};
    Column(1, 1);
    s.TypeEach("q");  // a note
    states.push_back(e);
    Column(1, 2);
    s.TypeEach("<");  // a note-off
    states.push_back(e);
    for (const char* mark : {".", "+", "#"}) {  // the marks, over the note
        Column(1, 1);
        s.TypeEach(mark);
        states.push_back(e);
    }
    Column(2, 5);
    s.TypeEach("c");  // a volume digit
    states.push_back(e);
    s.Press(KEY_F9);  // copy channel 1's pattern ...
    s.Update();
    EXPECT_EQ(e.History.UndoSteps(), states.size() - 1) << "a copy is no edit";
    Column(5, 1);
    s.Press(KEY_F10);  // ... and paste it into channel 3: one step
    s.Update();
    states.push_back(e);
    ASSERT_EQ(e.History.UndoSteps(), 7u);

    for (size_t k = states.size() - 1; k > 0; --k) {
        if (k % 2) {
            UndoButton();
        } else {
            Shortcut(KEY_Z);
        }
        ASSERT_TRUE(SameSong(states[k - 1], e)) << "undo to state " << k - 1;
    }
    UndoButton();  // nothing left: nothing changes
    EXPECT_TRUE(SameSong(states[0], e));
    EXPECT_EQ(e.History.RedoSteps(), 7u);

    for (size_t k = 1; k < states.size(); ++k) {
        Shortcut(k % 2 ? KEY_Y : KEY_Z, k % 2 == 0);
        ASSERT_TRUE(SameSong(states[k], e)) << "redo to state " << k;
    }
    Shortcut(KEY_Y);
    EXPECT_TRUE(SameSong(states.back(), e));
}

TEST_F(HistoryTest, ANewEditAfterAnUndoDropsWhatWasUndone) {
    s.TypeEach("qwe");
    UndoButton();
    UndoButton();
    const EngineState afterQ = e;
    Column(3, 9);
    s.TypeEach("p");
    EXPECT_EQ(e.History.RedoSteps(), 0u);
    Shortcut(KEY_Y);  // nothing to redo: "w" and "e" are gone for good
    EXPECT_EQ(e.Track[1].Slice(0, 3), String("q.."));
    Shortcut(KEY_Z);
    EXPECT_TRUE(SameSong(afterQ, e));
}

// Regression: the shortcut's own "z" was typed as a note (A-3) into the pattern.
TEST_F(HistoryTest, ShortcutsTypeNothing) {
    s.TypeEach("q");
    s.Hold(KEY_CONTROL);
    s.Press(KEY_Z);
    s.Type('z');  // should a host deliver it anyway
    s.Update();
    s.Release(KEY_CONTROL);
    EXPECT_EQ(e.Track[1].Slice(0, 2), String(".."));
    EXPECT_EQ(e.History.RedoSteps(), 1u);
}

// Regression: after 300 entries one undo went back to the 254th, 46 notes at once.
TEST_F(HistoryTest, AFullHistoryDropsItsOldestStepsNeverItsNewest) {
    const int edits = static_cast<int>(EditHistory::kMaxSteps) + 300;
    std::vector<EngineState> last;
    for (int k = 0; k < edits; ++k) {
        Column(1 + 2 * (k % 4), 1 + (k / 4) % 32);
        e.Patterns[0] = (k / 128) % 256;  // spreads the notes over many patterns
        e.ppos = e.Patterns[0] * 32;
        s.Type("ysxdcvgbhnjm"[k % 12]);
        s.Update();
        if (k >= edits - 3) last.push_back(e);
    }
    EXPECT_EQ(e.History.UndoSteps(), EditHistory::kMaxSteps);
    UndoButton();
    EXPECT_TRUE(SameSong(last[1], e));
    UndoButton();
    EXPECT_TRUE(SameSong(last[0], e));
    while (e.History.UndoSteps() > 0) UndoButton();
    // The oldest steps are gone: the first 300 notes stay.
    int notes = 0;
    for (int n = 1; n <= kChannels; ++n) {
        for (char16_t c : e.Track[n].View()) notes += c != u'.';
    }
    EXPECT_EQ(notes, 300);
}

// Regression: an undo after a load brought back the old song's tracks under the
// new song's order and length.
TEST_F(HistoryTest, ALoadStartsTheHistoryAtTheLoadedSong) {
    TempWorkDir dir;
    s.TypeEach("qwer");
    e.Filename = "other";
    {
        EngineState other = e;  // a song of its own, saved before the edits below
        other.Track[2] = other.Track[1];
        other.Patterns[1] = 4;
        ASSERT_EQ(SaveFile(other, "other"), String("File Saved..."));
    }
    s.Press(KEY_F12);
    s.Update();
    ASSERT_EQ(e.StatusInfo, String("File Loaded..."));
    const EngineState loaded = e;
    EXPECT_EQ(e.History.UndoSteps(), 0u);
    UndoButton();
    EXPECT_TRUE(SameSong(loaded, e));
    s.TypeEach("t");
    UndoButton();
    EXPECT_TRUE(SameSong(loaded, e));
    // A failed load changes nothing, the history included.
    e.Filename = "missing";
    s.TypeEach("z");
    s.Press(KEY_F12);
    s.Update();
    EXPECT_EQ(e.History.UndoSteps(), 1u);
}

}  // namespace
