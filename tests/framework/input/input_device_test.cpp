// The input device's rules for hits, held keys, the character queue, the mouse,
// the twin keys 1 and 384, joysticks, and the module functions over it.
#include "framework/input/input_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/input/input.h"

namespace {

// Fixture that installs its own dev as the module's device, so the free functions KeyHit, KeyDown,
// GetChar, MouseHit, MouseX and TakeKey read it. TearDown clears it again so no later test reads a
// destroyed device.
class InputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { SetInputDevice(&dev); }
    void TearDown() override { SetInputDevice(nullptr); }

    void Down(int key) { dev.KeyEvent(kEventKeyDown, key); }
    void Up(int key) { dev.KeyEvent(kEventKeyUp, key); }
    void Char(int c) { dev.KeyEvent(kEventChar, c); }
    // One update of an application that reads nothing.
    void Update() {
        // Begin and end with no reads between. Tests use it to show what an update clears (hits,
        // unread characters) and what it keeps (held keys, waiting key presses).
        dev.BeginUpdate();
        dev.EndUpdate();
    }

    InputDevice dev;
};

TEST_F(InputDeviceTest, HeldKeyHitsOnceAndStaysDownUntilReleased) {
    Down(KEY_A);
    EXPECT_EQ(KeyHit(KEY_A), 1);
    EXPECT_EQ(KeyDown(KEY_A), 1);
    Update();
    for (int i = 0; i < 5; ++i) {
        // A second Down on a key already held counts no new hit but keeps it down. The repeated
        // character comes only from the separate Char event.
        Down(KEY_A);  // auto-repeat
        Char('a');
        EXPECT_EQ(KeyHit(KEY_A), 0);
        EXPECT_EQ(KeyDown(KEY_A), 1);
        EXPECT_EQ(GetChar(), 'a');  // the character repeats, the hit does not
        Update();
    }
    Up(KEY_A);
    EXPECT_EQ(KeyDown(KEY_A), 0);
    EXPECT_EQ(KeyHit(KEY_A), 0);
}

TEST_F(InputDeviceTest, PressReleasePressCountsTwoHits) {
    Down(KEY_SPACE);
    Up(KEY_SPACE);
    Down(KEY_SPACE);
    // Both presses fall in one update, so the release between them does not reset the count and
    // KeyHit gives 2. The update then zeroes the count, while the key, still down, keeps KeyDown
    // at 1.
    EXPECT_EQ(KeyHit(KEY_SPACE), 2);
    Update();
    EXPECT_EQ(KeyHit(KEY_SPACE), 0);
    EXPECT_EQ(KeyDown(KEY_SPACE), 1);
}

TEST_F(InputDeviceTest, HitQueueKeepsThirtyThreeHitsAndDropsTheRest) {
    // 17 press/release pairs of one key, then 17 other keys: 34 hits.
    for (int i = 0; i < 17; ++i) {
        Down(KEY_Q);
        Up(KEY_Q);
    }
    for (int k = 200; k < 217; ++k) Down(k);
    // KEY_Q gives 17 hits and keys 200 to 215 one each, 17 + 16 = 33 in all. Key 216 is the 34th
    // hit and finds the queue full.
    int total = KeyHit(KEY_Q);
    for (int k = 200; k < 217; ++k) total += KeyHit(k);
    EXPECT_EQ(KeyHit(KEY_Q), 17);
    EXPECT_EQ(total, InputDevice::kHitQueueSize);
    EXPECT_EQ(KeyHit(216), 0) << "the 34th hit is dropped";
    EXPECT_EQ(KeyDown(216), 1) << "a dropped hit still marks the key held";

    // After the update every counted hit is cleared and the queue has room again.
    Update();
    EXPECT_EQ(KeyHit(KEY_Q), 0);
    EXPECT_EQ(KeyHit(200), 0);
    // The update emptied the hit queue, so a fresh press of KEY_Q counts again.
    Down(KEY_Q);
    EXPECT_EQ(KeyHit(KEY_Q), 1);
}

TEST_F(InputDeviceTest, CharacterQueueHoldsThirtyTwoAndIsEmptiedByTheUpdate) {
    // Of 40 characters only the first kCharQueueSize are kept, read back in order from 'A'. The
    // next read finds the queue empty and gives 0.
    for (int i = 0; i < 40; ++i) Char('A' + i);
    for (int i = 0; i < InputDevice::kCharQueueSize; ++i) ASSERT_EQ(GetChar(), 'A' + i);
    EXPECT_EQ(GetChar(), 0);

    // Three characters within one update, read once per update: two are lost.
    Char('q');
    Char('w');
    Char('e');
    EXPECT_EQ(GetChar(), 0) << "the queue is read once per update, not refilled";
    Update();
    Char('q');
    Char('w');
    Char('e');
    // One read per update takes 'q'. The update after it drops 'w' and 'e', so the next read gives
    // 0.
    EXPECT_EQ(GetChar(), 'q');
    Update();
    EXPECT_EQ(GetChar(), 0);
}

TEST_F(InputDeviceTest, LeftButtonAndFirstTouchAreTwins) {
    // One press of button 0 counts a hit on KEY_LMB and on its twin KEY_TOUCH0, and sets both the
    // mouse position and touch 0's position.
    dev.MouseEvent(kEventMouseDown, 0, 100.5f, 40.0f);
    EXPECT_EQ(MouseHit(0), 1);
    EXPECT_EQ(KeyHit(KEY_LMB), 1);
    EXPECT_EQ(KeyHit(KEY_TOUCH0), 1);
    EXPECT_EQ(KeyDown(KEY_TOUCH0), 1);
    EXPECT_FLOAT_EQ(MouseX(), 100.5f);
    EXPECT_FLOAT_EQ(MouseY(), 40.0f);
    EXPECT_FLOAT_EQ(dev.TouchX(0), 100.5f);

    // The release at 300, 300 does not move the stored position.
    dev.MouseEvent(kEventMouseUp, 0, 300, 300);
    EXPECT_EQ(KeyDown(KEY_LMB), 0);
    EXPECT_EQ(KeyDown(KEY_TOUCH0), 0);
    EXPECT_FLOAT_EQ(MouseX(), 100.5f) << "button up leaves the position";

    // The twin goes down with 384 as well, and is released with it.
    Update();
    // The update has already cleared the mouse press's hits, so the KEY_LMB hit seen here comes
    // from this key event alone.
    Down(KEY_TOUCH0);
    EXPECT_EQ(KeyDown(KEY_LMB), 1);
    EXPECT_EQ(KeyHit(KEY_LMB), 1);
    Up(KEY_TOUCH0);
    EXPECT_EQ(KeyDown(KEY_LMB), 0);
}

TEST_F(InputDeviceTest, OtherButtonsAndPointerMoves) {
    // A move, given as button -1, sets touch 0's position as well as the mouse's.
    dev.MouseEvent(kEventMouseMove, -1, 12, 34);
    EXPECT_FLOAT_EQ(MouseX(), 12);
    EXPECT_FLOAT_EQ(MouseY(), 34);
    EXPECT_FLOAT_EQ(dev.TouchY(0), 34);
    // Button 1 maps to KEY_RMB and moves the pointer, but it has no touch twin, so KEY_TOUCH0
    // stays up.
    dev.MouseEvent(kEventMouseDown, 1, 50, 60);
    EXPECT_EQ(MouseHit(1), 1);
    EXPECT_EQ(KeyDown(KEY_RMB), 1);
    EXPECT_EQ(KeyDown(KEY_TOUCH0), 0);
    EXPECT_FLOAT_EQ(MouseX(), 50);
    dev.MouseEvent(kEventMouseDown, 2, 50, 60);
    EXPECT_EQ(KeyHit(KEY_MMB), 1);
}

TEST_F(InputDeviceTest, KeysOutsideTheRangeReadAsNotHeldAndNotHit) {
    // Key 0, negative keys and keys from 512 up are ignored when written and read as 0. The usable
    // keys run from 1 to 511.
    for (int key : {0, -1, 512, 100000}) {
        Down(key);
        EXPECT_EQ(KeyDown(key), 0) << key;
        EXPECT_EQ(KeyHit(key), 0) << key;
    }
    // MouseHit(n) reads key n + 1. MouseHit(510) is key 511, and MouseHit(511) would be key 512,
    // out of range.
    EXPECT_EQ(MouseHit(-1), 0);
    EXPECT_EQ(MouseHit(511), 0);
    Down(511);
    EXPECT_EQ(KeyDown(511), 1);
    EXPECT_EQ(MouseHit(510), 1);
}

TEST_F(InputDeviceTest, JoystickButtonsBecomeKeysAndPollingStopsAtTheFirstMissingPort) {
    std::vector<int> polled;
    bool pressed = true;
    // BeginUpdate asks the poller for ports 0, 1, 2 in turn and stops at 2, where it returns
    // false. Only port 1 reports button 5 pressed.
    dev.SetJoystickPoller([&](int port, JoyState& s) {
        polled.push_back(port);
        if (port == 2) return false;
        s.buttons[5] = pressed && port == 1;
        s.joyx[0] = 0.5f;
        return true;
    });
    dev.BeginUpdate();
    EXPECT_EQ(polled, (std::vector<int>{0, 1, 2}));
    // A joystick button maps to key KEY_JOY0 + 32 × port + button, so port 1, button 5 is KEY_JOY0
    // + 37.
    const int key = KEY_JOY0 + 32 * 1 + 5;
    EXPECT_EQ(KeyHit(key), 1);
    EXPECT_EQ(KeyDown(key), 1);
    EXPECT_FLOAT_EQ(dev.Joystick(1).joyx[0], 0.5f);
    dev.EndUpdate();
    dev.BeginUpdate();
    EXPECT_EQ(KeyHit(key), 0) << "a button held across polls hits once";
    EXPECT_EQ(KeyDown(key), 1);
    dev.EndUpdate();
    pressed = false;
    // With pressed now false, this poll releases the key.
    dev.BeginUpdate();
    EXPECT_EQ(KeyDown(key), 0);
}

TEST_F(InputDeviceTest, KeyPressesWaitInOrderAcrossUpdatesWithTheirCharacters) {
    // PressKey queues a press with its key, place and modifiers. The Char after it fills in that
    // press's character.
    dev.PressKey(KEY_Q, KEY_Q, 0);
    Char('q');
    Char('x');  // a second character of the same press stands on its own
    Down(KEY_CONTROL);
    dev.PressKey(KEY_Z, KEY_Z, MOD_CONTROL);
    Up(KEY_Z);
    Up(KEY_CONTROL);
    Down(KEY_SHIFT);  // modifiers make no press of their own
    Down(KEY_LEFT);   // the old entry: Shift held, no place
    Char(CHAR_LEFT);
    dev.PressKey(0, KEY_OEM102, 0);  // a key known only by its place
    // Two updates pass before any read: waiting presses are not cleared by an update, unlike hits
    // and characters.
    Update();
    Update();
    struct Want {
        int key, place, mods, ch;
    };
    // Expected queue, in arrival order. A character with no press of its own gets key and place 0.
    // The KEY_LEFT entry takes Shift from the held key and its character from the Char after it.
    const Want want[] = {{KEY_Q, KEY_Q, 0, 'q'},
                         {0, 0, 0, 'x'},
                         {KEY_Z, KEY_Z, MOD_CONTROL, 0},
                         {KEY_LEFT, 0, MOD_SHIFT, CHAR_LEFT},
                         {0, KEY_OEM102, 0, 0}};
    for (const Want& w : want) {
        KeyStroke k;
        ASSERT_TRUE(TakeKey(k));
        EXPECT_EQ(k.key, w.key);
        EXPECT_EQ(k.place, w.place);
        EXPECT_EQ(k.mods, w.mods);
        EXPECT_EQ(k.ch, w.ch);
        EXPECT_FALSE(k.repeat);
    }
    KeyStroke none;
    EXPECT_FALSE(TakeKey(none));
    // An auto-repeat is queued again, marked, and counts no hit.
    Down(KEY_LEFT);
    KeyStroke again;
    ASSERT_TRUE(TakeKey(again));
    EXPECT_TRUE(again.repeat);
    EXPECT_EQ(KeyHit(KEY_LEFT), 0);
}

TEST_F(InputDeviceTest, AFullKeyQueueSaysItLostAKey) {
    // Fill the queue to exactly kKeyQueueSize. The next press is refused: a message goes to
    // stderr, the count stays at the size, and the oldest entry is still first.
    for (int n = 0; n < InputDevice::kKeyQueueSize; ++n) dev.PressKey(KEY_A, KEY_A, 0);
    testing::internal::CaptureStderr();
    dev.PressKey(KEY_B, KEY_B, 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a key was lost"), std::string::npos) << said;
    EXPECT_EQ(dev.KeysWaiting(), InputDevice::kKeyQueueSize);
    KeyStroke k;
    ASSERT_TRUE(dev.TakeKey(k));
    EXPECT_EQ(k.key, KEY_A) << "the oldest stay";
}

// With no device set, each module reader returns 0.
TEST(InputModuleTest, NoDeviceReadsZero) {
    SetInputDevice(nullptr);
    EXPECT_EQ(KeyDown(KEY_A), 0);
    EXPECT_EQ(KeyHit(KEY_A), 0);
    EXPECT_EQ(MouseHit(0), 0);
    EXPECT_EQ(MouseX(), 0);
    EXPECT_EQ(MouseY(), 0);
    EXPECT_EQ(GetChar(), 0);
}

}  // namespace
