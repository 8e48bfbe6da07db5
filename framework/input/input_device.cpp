// Turns host events into polled input state.
#include "framework/input/input_device.h"

#include <cstdio>

namespace {

bool ValidKey(int key) {
    // Key 0 means none, so valid keys run from 1 to kKeyCount - 1.
    return key > 0 && key < kKeyCount;
}

// Key 1 (left button) and key 384 (first touch) move together.
int TwinOf(int key) {
    // Pressing the left button also holds and hits the first touch, and the reverse, so polling
    // either one sees it.
    if (key == KEY_LMB) return KEY_TOUCH0;
    if (key == KEY_TOUCH0) return KEY_LMB;
    return 0;
}

// Keys that make no press of their own: modifiers travel with the keys they
// modify; mouse buttons, joystick buttons, touches and the close key are no typing.
bool MakesStroke(int key, int place) {
    if (key == KEY_SHIFT || key == KEY_CONTROL) return false;
    if (key == KEY_LMB || key == KEY_RMB || key == KEY_MMB || key >= KEY_JOY0) return false;
    // An unknown key (0) still makes a stroke when its place is known.
    return key > 0 || place > 0;
}

}  // namespace

int InputDevice::HeldMods() const {
    return (key_down_[KEY_SHIFT] ? MOD_SHIFT : 0) | (key_down_[KEY_CONTROL] ? MOD_CONTROL : 0);
}

void InputDevice::PushKey(const KeyStroke& stroke) {
    if (key_count_ == kKeyQueueSize) {
        // Only an application that stops reading for seconds gets here.
        std::fprintf(stderr, "input: a key was lost: %d key presses were already waiting\n",
                     kKeyQueueSize);
        char_joins_press_ = false;
        return;
    }
    // Ring buffer: with first 126 and count 3 the new stroke goes to slot (126 + 3) % 128 = 1.
    key_queue_[(key_first_ + key_count_) % kKeyQueueSize] = stroke;
    ++key_count_;
}

void InputDevice::PressKey(int key, int place, int mods) {
    const bool valid = ValidKey(key);
    // Read before KeyDownEvent marks the key down. A repeat adds no hit but still queues a stroke.
    const bool repeat = valid && key_down_[key];
    if (valid) KeyDownEvent(key);
    char_joins_press_ = false;
    if (!MakesStroke(valid ? key : 0, place)) return;
    PushKey({valid ? key : 0, place, mods, 0, repeat});
    // Lets a character arriving next be written into the newest queued stroke.
    char_joins_press_ = key_count_ > 0;
}

bool InputDevice::TakeKey(KeyStroke& out) {
    if (key_count_ == 0) return false;
    out = key_queue_[key_first_];
    key_first_ = (key_first_ + 1) % kKeyQueueSize;
    --key_count_;
    // The queue changed, so a later character must not be written into a slot found from the old
    // count.
    char_joins_press_ = false;
    return true;
}

void InputDevice::PutKeyHit(int key) {
    // At most 33 hits per update. hit_queue_ records which counters EndUpdate must zero.
    if (!ValidKey(key) || hit_queue_length_ == kHitQueueSize) return;
    key_hits_[key] += 1;
    hit_queue_[hit_queue_length_++] = key;
}

void InputDevice::KeyDownEvent(int key) {
    if (!ValidKey(key) || key_down_[key]) return;  // auto-repeat adds no hits
    key_down_[key] = true;
    PutKeyHit(key);
    if (const int twin = TwinOf(key)) {
        key_down_[twin] = true;
        PutKeyHit(twin);
    }
}

void InputDevice::KeyUpEvent(int key) {
    if (!ValidKey(key) || !key_down_[key]) return;
    key_down_[key] = false;
    // Releasing either twin releases both.
    if (const int twin = TwinOf(key)) key_down_[twin] = false;
}

void InputDevice::KeyEvent(int event, int data) {
    switch (event) {
        case kEventKeyDown:
            PressKey(data, 0, HeldMods());
            break;
        case kEventKeyUp:
            KeyUpEvent(data);
            // A key up ends the moment when a character can join its press.
            char_joins_press_ = false;
            break;
        case kEventChar:
            // Characters past 32 in one update are lost to GetChar but still reach the stroke
            // queue.
            if (char_put_ < kCharQueueSize) char_queue_[char_put_++] = data;
            if (char_joins_press_) {
                key_queue_[(key_first_ + key_count_ - 1) % kKeyQueueSize].ch = data;
                char_joins_press_ = false;
            } else {
                // A character without a press of its own (an input method's, say).
                PushKey({0, 0, HeldMods(), data, false});
            }
            break;
        default:
            break;
    }
}

void InputDevice::MouseEvent(int event, int data, float x, float y) {
    char_joins_press_ = false;
    switch (event) {
        case kEventMouseDown:
            // Button 0 maps to key 1, matching MouseHit; the position is updated after the down
            // event.
            KeyDownEvent(data + 1);
            mouse_x_ = touch_x_[0] = x;
            mouse_y_ = touch_y_[0] = y;
            break;
        case kEventMouseUp:
            KeyUpEvent(data + 1);
            break;
        case kEventMouseMove:
            mouse_x_ = touch_x_[0] = x;
            mouse_y_ = touch_y_[0] = y;
            break;
        case kEventMouseWheel:
            mouse_x_ = touch_x_[0] = x;
            mouse_y_ = touch_y_[0] = y;
            // Bounded, so that no stream of events can overflow the sum.
            if (data > -100 * kWheelNotch && data < 100 * kWheelNotch &&
                wheel_ > -100 * kWheelNotch && wheel_ < 100 * kWheelNotch) {
                wheel_ += data;
            }
            break;
        default:
            break;
    }
}

void InputDevice::BeginUpdate() {
    // Without a poller the joystick keys keep their state.
    if (!poller_) return;
    for (int port = 0; port < kJoystickPorts; ++port) {
        JoyState& joy = joysticks_[port];
        // Polling stops at the first empty port; later ports keep their last state.
        if (!poller_(port, joy)) break;  // ports are filled in order
        for (int button = 0; button < kJoystickButtons; ++button) {
            // Each port has 32 keys: port 1, button 3 is KEY_JOY0 + 35.
            const int key = KEY_JOY0 + 32 * port + button;
            if (joy.buttons[button]) {
                if (!key_down_[key]) {
                    key_down_[key] = true;
                    PutKeyHit(key);
                }
            } else {
                key_down_[key] = false;
            }
        }
    }
}

void InputDevice::EndUpdate() {
    // Zeroes only the counters of keys hit during this update.
    for (int i = 0; i < hit_queue_length_; ++i) key_hits_[hit_queue_[i]] = 0;
    hit_queue_length_ = 0;
    char_get_ = 0;
    char_put_ = 0;
    // Keeps the sign: 250 becomes 10 and -250 becomes -10, after MouseWheel read 2 or -2.
    wheel_ %= kWheelNotch;
}

int InputDevice::KeyDown(int key) const {
    return ValidKey(key) && key_down_[key] ? 1 : 0;
}

int InputDevice::KeyHit(int key) const {
    return ValidKey(key) ? key_hits_[key] : 0;
}

int InputDevice::GetChar() {
    // Equal indices mean the queue is empty; EndUpdate resets both indices.
    if (char_get_ == char_put_) return 0;
    return char_queue_[char_get_++];
}

float InputDevice::TouchX(int index) const {
    // Indices 0 to 31 are accepted; only index 0 is written by mouse events here.
    return index >= 0 && index < 32 ? touch_x_[index] : 0;
}

float InputDevice::TouchY(int index) const {
    return index >= 0 && index < 32 ? touch_y_[index] : 0;
}
