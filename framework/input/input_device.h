// The input device: held keys, hits per update, typed characters and the pointer,
// fed by the host's events and polled by the application during an update.
#pragma once

#include <functional>

#include "framework/input/keycodes.h"

// Host event codes.
constexpr int kEventKeyDown = 1;
constexpr int kEventKeyUp = 2;
constexpr int kEventChar = 3;
constexpr int kEventMouseDown = 4;
constexpr int kEventMouseUp = 5;
constexpr int kEventMouseMove = 6;
// The mouse wheel: data is the turn in 120ths of a notch, positive away from the
// user (up); x and y the pointer.
constexpr int kEventMouseWheel = 7;
constexpr int kWheelNotch = 120;

constexpr int kJoystickPorts = 4;
constexpr int kJoystickButtons = 32;

struct JoyState {
    float joyx[2] = {0, 0};
    float joyy[2] = {0, 0};
    float joyz[2] = {0, 0};
    bool buttons[kJoystickButtons] = {};
};

// One press (or auto-repeat) of a key as it came, with the character it typed.
// Presses wait in order until the application takes them, so none is lost to a
// late update or to two keys inside one update.
struct KeyStroke {
    int key = 0;    // framework key code, by the character the layout gives the key; 0 none
    int place = 0;  // where the key sits: the code a US keyboard gives it; 0 unknown
    int mods = 0;   // MOD_ flags held when it went down
    int ch = 0;     // the character typed with it; 0 none
    bool repeat = false;  // an auto-repeat of a held key
};

// Reads one joystick port into the state; false when no joystick is there. The
// host supplies one that asks the windowing layer; without one there are none.
using JoystickPoller = std::function<bool(int port, JoyState& state)>;

class InputDevice {
public:
    static constexpr int kHitQueueSize = 33;
    static constexpr int kCharQueueSize = 32;
    // Presses waiting for the application: two and a half seconds of updates.
    static constexpr int kKeyQueueSize = 128;

    InputDevice() = default;
    virtual ~InputDevice() = default;

    // event 1 key down, 2 key up (data = key code), 3 character (data = code).
    virtual void KeyEvent(int event, int data);
    // A key went down or repeated, with its place and the modifiers held (the
    // host knows both; KeyEvent's key down assumes the held Shift and Control).
    virtual void PressKey(int key, int place, int mods);
    // event 4 button down, 5 button up (data = button 0..2), 6 move (data = -1),
    // 7 wheel (data = 120ths of a notch).
    virtual void MouseEvent(int event, int data, float x, float y);

    // Before each update: polls the joysticks.
    void BeginUpdate();
    // After each update: clears the hits, the character queue and the whole
    // notches of wheel turn (a part of a notch carries over).
    void EndUpdate();

    // Counts one hit for the key, unless the hit queue is full.
    void PutKeyHit(int key);

    int KeyDown(int key) const;
    int KeyHit(int key) const;
    int GetChar();
    // The oldest waiting key press, removed from the queue; false when none waits.
    // Unlike hits and characters, presses stay queued across updates.
    bool TakeKey(KeyStroke& out);
    int KeysWaiting() const { return key_count_; }
    // Whole notches the wheel turned since the last update, up positive.
    int MouseWheel() const { return wheel_ / kWheelNotch; }
    float MouseX() const { return mouse_x_; }
    float MouseY() const { return mouse_y_; }
    float TouchX(int index) const;
    float TouchY(int index) const;
    const JoyState& Joystick(int port) const { return joysticks_[port]; }

    void SetJoystickPoller(JoystickPoller poller) { poller_ = std::move(poller); }

private:
    void KeyDownEvent(int key);
    void KeyUpEvent(int key);
    void PushKey(const KeyStroke& stroke);
    int HeldMods() const;

    JoyState joysticks_[kJoystickPorts];
    bool key_down_[kKeyCount] = {};
    int hit_queue_length_ = 0;
    int hit_queue_[kHitQueueSize] = {};
    int key_hits_[kKeyCount] = {};
    int char_get_ = 0;
    int char_put_ = 0;
    int char_queue_[kCharQueueSize] = {};
    KeyStroke key_queue_[kKeyQueueSize] = {};
    int key_first_ = 0;
    int key_count_ = 0;
    // The last event was a press that has no character yet: the host raises a
    // key's character right after its press.
    bool char_joins_press_ = false;
    int wheel_ = 0;
    float mouse_x_ = 0;
    float mouse_y_ = 0;
    float touch_x_[32] = {};
    float touch_y_[32] = {};
    float accel_x_ = 0;
    float accel_y_ = 0;
    float accel_z_ = 0;
    JoystickPoller poller_;
};
