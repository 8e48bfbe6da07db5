// The instrument and song panel: spin boxes on every update, the preview sounds and
// the description field.
#include "tracker/panel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/editor_scenario.h"

namespace {

class PanelTest : public ::testing::Test {
protected:
    // The minus and plus halves of the spin box at (x, y).
    void Minus(int x, int y) {
        s.Click(x + 8, y + 8);
        s.Update();
    }
    void Plus(int x, int y) {
        s.Click(x + 24, y + 8);
        s.Update();
    }

    EditorScenario s;
    SoundEngine& e = s.e();
};

TEST_F(PanelTest, SongBoxesStopAtTheirEnds) {
    e.spd = 16;
    Plus(473, 372);
    EXPECT_EQ(e.spd, 16.0f);
    e.spd = 1;
    Minus(473, 372);
    EXPECT_EQ(e.spd, 1.0f);
    Plus(473, 372);
    EXPECT_EQ(e.spd, 2.0f);

    e.oct[0] = 0;
    Minus(473, 360);
    EXPECT_EQ(e.oct[0], 0);
    e.oct[0] = 3;
    Plus(473, 360);
    EXPECT_EQ(e.oct[0], 3);

    e.Songlength = 99 * 32;
    Plus(473, 384);
    EXPECT_EQ(e.Songlength, 3168);
    Minus(473, 384);
    EXPECT_EQ(e.Songlength, 98 * 32);
}

TEST_F(PanelTest, ValuesOutOfRangeAreClampedWithoutAClick) {
    e.spd = 40.7f;
    e.Songlength = 0;
    e.oct[0] = 9;
    e.WavInit = 31;
    e.STATUS = 1;  // also while playing
    s.Update();
    EXPECT_EQ(e.spd, 16.0f);
    EXPECT_EQ(e.Songlength, 32);
    EXPECT_EQ(e.oct[0], 3);
    // The selected instrument's WAV and ENV get their minimum 1; the rest may be 0.
    EXPECT_EQ(e.InsArrayData[248], 1);
    EXPECT_EQ(e.InsArrayData[252], 1);
    EXPECT_EQ(e.InsArrayData[249], 0);
    EXPECT_EQ(e.InsArrayData[8], 0);  // instrument 1 is not selected
}

TEST_F(PanelTest, EachParameterBoxEditsItsOwnEntry) {
    struct Box {
        int x, y, offset, max;
    };
    // WAV, PWM, E2P, ENV, both arpeggio steps, SPD, AMT.
    const Box boxes[] = {{561, 168, 0, 6},  {561, 180, 1, 15}, {561, 204, 2, 15},
                         {561, 192, 4, 255}, {561, 216, 6, 12}, {593, 216, 7, 12},
                         {561, 228, 5, 15}, {561, 240, 3, 15}};
    e.WavInit = 5;
    s.Update();
    for (const Box& b : boxes) {
        const std::array<int, 256> before = e.InsArrayData;
        Plus(b.x, b.y);
        for (int k = 0; k < 256; ++k) {
            EXPECT_EQ(e.InsArrayData[k], before[k] + (k == 40 + b.offset ? 1 : 0))
                << "box at " << b.x << "," << b.y << " entry " << k;
        }
        e.InsArrayData[40 + b.offset] = b.max;
        Plus(b.x, b.y);
        EXPECT_EQ(e.InsArrayData[40 + b.offset], b.max);
    }
}

TEST_F(PanelTest, InstrumentBoxSelectsOneToThirtyOne) {
    Minus(561, 144);
    EXPECT_EQ(e.WavInit, 1);
    Plus(561, 144);
    EXPECT_EQ(e.WavInit, 2);
    e.WavInit = 31;
    Plus(561, 144);
    EXPECT_EQ(e.WavInit, 31);
    // The parameter boxes of the same update already work on the new instrument.
    EXPECT_EQ(e.InsArrayData[248], 1);
}

TEST_F(PanelTest, SpinBoxEdgeBelongsToNeitherHalf) {
    e.spd = 5;
    s.Click(473 + 16, 372 + 8);
    s.Update();
    EXPECT_EQ(e.spd, 5.0f);
}

TEST_F(PanelTest, PatternNumberMovesTheCurrentPatternAtOnce) {
    EXPECT_EQ(e.ppos, 0);
    for (int n = 0; n < 5; ++n) Plus(385, 12);
    EXPECT_EQ(e.Patterns[0], 5);
    EXPECT_EQ(e.ppos, 160);
    e.Patterns[0] = 255;
    Plus(385, 12);
    EXPECT_EQ(e.Patterns[0], 255);
    e.Patterns[0] = 0;
    Minus(385, 12);
    EXPECT_EQ(e.Patterns[0], 0);
}

TEST_F(PanelTest, PreviewSoundsFollowTheSelectedInstrument) {
    e.WavInit = 2;
    e.InsArrayData[16] = 4;
    e.InsArrayData[17] = 9;
    s.Update();
    EXPECT_EQ(e.CurrentWav, e.Bass);
    EXPECT_EQ(e.CurrentWav2, nullptr);
    EXPECT_EQ(e.PWM[0], 9.0f);
    e.InsArrayData[16] = 1;
    s.Update();
    EXPECT_EQ(e.CurrentWav, e.Ramp);
    EXPECT_EQ(e.CurrentWav2, e.Saw);
}

// Regression: a spin box moved one step per click; ENV from 01 to FF took 254
// clicks, and holding the button or turning the wheel did nothing.
TEST_F(PanelTest, AHeldButtonRepeatsTwentyTimesASecondAfterADelay) {
    int& env = e.InsArrayData[8 + 4];
    s.Update();  // the panel pulls ENV up to 1
    ASSERT_EQ(env, 1);
    s.PressButton(561 + 24, 192 + 8);  // ENV's plus half
    s.Update();
    EXPECT_EQ(env, 2) << "the press itself steps once";
    s.Update(19);
    EXPECT_EQ(env, 2) << "nothing more for 0.4 s";
    s.Update(1);
    EXPECT_EQ(env, 3) << "the first repeat at 0.4 s";
    s.Update(50);
    EXPECT_EQ(env, 23) << "twenty steps a second";
    s.Update(50 * 20);
    EXPECT_EQ(env, 255) << "and no further than the box's end";
    s.ReleaseButton();
    s.Update(30);
    EXPECT_EQ(env, 255);

    // Held on the minus half; moving off the box stops the repeat.
    s.PressButton(561 + 8, 192 + 8);
    s.Update(25);  // the press, then repeats at 0.40 s and 0.44 s
    EXPECT_EQ(env, 252);
    s.input().MouseEvent(kEventMouseMove, -1, 300, 300);
    s.Update(25);
    EXPECT_EQ(env, 252);
    s.ReleaseButton();
    s.Update();

    // A single click still steps exactly one.
    Plus(561, 192);
    s.Update(40);
    EXPECT_EQ(env, 253);
}

TEST_F(PanelTest, TheWheelStepsTheBoxUnderThePointer) {
    e.oct[0] = 1;
    s.Wheel(473 + 8, 360 + 8, 1);  // OCT, up raises
    s.Update();
    EXPECT_EQ(e.oct[0], 2);
    s.Wheel(473 + 24, 360 + 8, -2);  // two notches down, over the other half
    s.Update();
    EXPECT_EQ(e.oct[0], 0);
    s.Wheel(473 + 16, 360 + 8, -1);  // on the edge between the halves, still the box
    s.Update();
    EXPECT_EQ(e.oct[0], 0) << "held at the box's end";
    s.Wheel(561 + 8, 144 + 8, 3);  // the instrument box
    s.Update();
    EXPECT_EQ(e.WavInit, 4);
    s.Wheel(200, 200, 5);  // over the pattern: no box moves
    s.Update();
    EXPECT_EQ(e.WavInit, 4);
    EXPECT_EQ(e.oct[0], 0);
}

// The wheel works over a spin box's whole row: label, value and buttons. Rows
// tile, so a pointer on the line between two steps only one of them.
TEST_F(PanelTest, TheWheelStepsTheBoxOfTheRowUnderThePointer) {
    const int k = 8 * e.WavInit;
    struct Case {
        float x, y;
        int index;  // into InsArrayData of the selected instrument; -1 the song speed
    } cases[] = {
        {385, 170, 0},  // WAV's row, at its left end
        {540, 181.9f, 0},  // its value, its lowest pixel
        {540, 182, 1},  // the first pixel of PWM's row
        {500, 218, 6},  // ARP's label: the first step
        {592.9f, 220, 6},  // the first box's last pixel
        {593, 220, 7},  // the second ARP box
        {624.9f, 229.9f, 7},
        {400, 374, -1},  // " SPD:" of the song panel
    };
    for (const Case& c : cases) {
        e.spd = 5;
        for (int j = 0; j < 8; ++j) e.InsArrayData[k + j] = 2;
        s.Wheel(c.x, c.y, 1);
        s.Update();
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(e.InsArrayData[k + j], j == c.index ? 3 : 2)
                << "parameter " << j << " at " << c.x << ", " << c.y;
        }
        EXPECT_EQ(e.spd, c.index == -1 ? 6.0f : 5.0f) << c.x << ", " << c.y;
    }
    // Left of the panel (the position list) and right of the boxes: nothing.
    for (const float x : {384.9f, 625.0f}) {
        for (int j = 0; j < 8; ++j) e.InsArrayData[k + j] = 2;
        s.Wheel(x, 170, 1);
        s.Update();
        EXPECT_EQ(e.InsArrayData[k], 2) << x;
    }
}

TEST_F(PanelTest, InstrumentCopyAndPaste) {
    const std::array<int, 8> lead = {3, 7, 2, 15, 200, 4, 4, 7};
    for (int j = 0; j < 8; ++j) e.InsArrayData[8 * 5 + j] = lead[j];
    e.Descriptions[5] = "Lead";
    const auto shortcut = [&](int key) {
        s.Hold(KEY_CONTROL);
        s.Press(key);
        s.Update();
        s.Release(KEY_CONTROL);
    };
    shortcut(KEY_V);  // nothing copied yet: nothing changes
    EXPECT_EQ(e.InsArrayData[8 + 4], 1);
    e.WavInit = 5;
    shortcut(KEY_C);
    for (int target : {31, 1}) {
        e.WavInit = target;
        shortcut(KEY_V);
        for (int j = 0; j < 8; ++j) EXPECT_EQ(e.InsArrayData[8 * target + j], lead[j]) << target << " " << j;
        EXPECT_EQ(e.Descriptions[target], String("Lead"));
    }
    EXPECT_EQ(e.InsArrayData[8 * 2], 0) << "other instruments stay";
    EXPECT_EQ(e.Track[1].Slice(0, 1), String(".")) << "no note typed";
}

class DescriptionTest : public PanelTest {
protected:
    void Open() {
        s.Click(500, 129);
        s.Update();
    }
    std::string Text() const { return e.Descriptions[e.WavInit].ToUtf8(); }
};

TEST_F(DescriptionTest, EnterFillsTheTextToTwentyOneCharacters) {
    e.WavInit = 4;
    e.Descriptions[4] = "old text";
    s.StartEditing();
    Open();
    EXPECT_EQ(e.InstDescriptionOn, 1);
    EXPECT_EQ(e.STATUS, 2);
    EXPECT_EQ(e.StatusInfo, String("Standby..."));
    // Regression: the click emptied the text at once, with no way back.
    EXPECT_EQ(Text(), "old text");
    s.TypeEach("Lead");  // the first key replaces it
    EXPECT_EQ(e.Track[1].Slice(0, 4), String("...."));  // typing is not note entry
    s.Press(KEY_ENTER);
    s.Update();
    EXPECT_EQ(Text(), "Lead" + std::string(17, ' '));
    EXPECT_EQ(e.InstDescriptionOn, 0);
}

TEST_F(DescriptionTest, EscapeLeavesWithTheOldText) {
    e.Descriptions[1] = "Bass" + std::string(17, ' ');
    Open();
    s.TypeEach("Kick");
    s.Press(KEY_ESCAPE);
    s.Update();
    EXPECT_EQ(e.InstDescriptionOn, 0);
    EXPECT_EQ(Text(), "Bass" + std::string(17, ' '));
}

TEST_F(DescriptionTest, BackspaceTakesTheLastCharacterOfTheOldText) {
    e.Descriptions[1] = "Bass" + std::string(17, ' ');
    Open();
    for (int n = 0; n < 2; ++n) {  // a press and a repeat of the held key
        s.Hold(KEY_BACKSPACE);
        s.Update();
    }
    s.Release(KEY_BACKSPACE);
    s.TypeEach("x");
    EXPECT_EQ(Text(), "Bax");
}

TEST_F(DescriptionTest, KeepsTheFirstTwentyOneCharacters) {
    Open();
    s.TypeEach("abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstu");
    s.Press(KEY_ENTER);
    s.Update();
    EXPECT_EQ(Text(), "abcdefghijklmnopqrstu");
}

TEST_F(DescriptionTest, DeleteEmptiesAndTypingGoesOn) {
    Open();
    s.TypeEach("bass");
    s.Press(KEY_DELETE);
    s.Update();
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(e.InstDescriptionOn, 1);
    s.TypeEach("kick");
    EXPECT_EQ(Text(), "kick");
}

TEST_F(DescriptionTest, NavigationKeysAreNotText) {
    Open();
    s.TypeEach("a");
    for (int key : {KEY_LEFT, KEY_UP, KEY_HOME, KEY_INSERT, KEY_TAB}) {
        s.Press(key);
        s.Update();
    }
    s.Type(0xE9);  // typed characters above ASCII are text
    s.Update();
    EXPECT_EQ(e.Descriptions[1], String("a") + String::FromChar(0xE9));
}

TEST_F(DescriptionTest, SilencesVoicesAndHoldsStandby) {
    Open();
    e.STATUS = 0;
    s.ClearAudio();
    s.Update();
    EXPECT_EQ(e.STATUS, 2);
    EXPECT_TRUE(s.Stopped(1) && s.Stopped(8));
}

TEST_F(DescriptionTest, OnlyClicksInsideTheFieldOpenIt) {
    for (auto [x, y] : {std::pair{396.0f, 129.0f}, {500.0f, 122.0f}, {500.0f, 136.0f}}) {
        s.Click(x, y);
        s.Update();
        EXPECT_EQ(e.InstDescriptionOn, 0) << x << "," << y;
    }
    e.STATUS = 1;  // not while playing
    Open();
    EXPECT_EQ(e.InstDescriptionOn, 0);
}

}  // namespace
