/*
 * Drives a fresh engine through a real input device and a recording audio device: the constructor
 * installs both as the current devices before the engine is made and created, and the destructor
 * removes them. The key, mouse and typing helpers only queue events on the input device, and the
 * engine sees them only when Update runs OnUpdate between BeginUpdate and EndUpdate. The audio
 * queries scan the calls recorded since the last ClearAudio, in order.
 */
#include "tests/support/editor_scenario.h"

#include "app/key_map.h"
#include "framework/audio/audio.h"
#include "framework/input/input.h"
#include "tests/support/fresh_engine.h"

EditorScenario::EditorScenario(bool autosaving) {
    // Installed before MakeFreshEngine and OnCreate run, so anything they do with input or audio
    // goes to these devices.
    SetInputDevice(&input_);
    SetAudioDevice(&audio_);
    engine_ = MakeFreshEngine(false);
    engine_->Autosaving = autosaving;
    engine_->OnCreate();
}

EditorScenario::~EditorScenario() {
    SetInputDevice(nullptr);
    SetAudioDevice(nullptr);
}

void EditorScenario::Press(int key) {
    Hold(key);
    Release(key);
}

void EditorScenario::Hold(int key) {
    input_.KeyEvent(kEventKeyDown, key);
    // EditingKeyChar gives 0 for keys that queue no character, so only editing keys add a char
    // event after the key-down.
    if (int c = EditingKeyChar(key)) input_.KeyEvent(kEventChar, c);
}

void EditorScenario::Release(int key) {
    input_.KeyEvent(kEventKeyUp, key);
}

void EditorScenario::Type(int code) {
    input_.KeyEvent(kEventChar, code);
}

void EditorScenario::Click(float x, float y) {
    input_.MouseEvent(kEventMouseMove, -1, x, y);
    input_.MouseEvent(kEventMouseDown, 0, x, y);
    input_.MouseEvent(kEventMouseUp, 0, x, y);
}

void EditorScenario::PressButton(float x, float y) {
    input_.MouseEvent(kEventMouseMove, -1, x, y);
    input_.MouseEvent(kEventMouseDown, 0, x, y);
}

void EditorScenario::ReleaseButton() {
    // Lets the button go where the pointer last was, so a drag that started with PressButton ends
    // at its latest position.
    input_.MouseEvent(kEventMouseUp, 0, input_.MouseX(), input_.MouseY());
}

void EditorScenario::Wheel(float x, float y, int notches) {
    // The amount is notches times kWheelNotch: 2 notches up sends 2 * kWheelNotch, and -1 sends
    // one notch down.
    input_.MouseEvent(kEventMouseWheel, notches * kWheelNotch, x, y);
}

void EditorScenario::Update(int count) {
    for (int n = 0; n < count; ++n) {
        input_.BeginUpdate();
        engine_->OnUpdate();
        input_.EndUpdate();
    }
}

void EditorScenario::TypeEach(const char* text) {
    for (const char* c = text; *c; ++c) {
        Type(static_cast<unsigned char>(*c));
        Update();
    }
}

void EditorScenario::StartEditing() {
    Press(KEY_SPACE);
    Update();
}

void EditorScenario::ClearAudio() {
    audio_.Clear();
}

namespace {

// True as soon as any recorded call matches both the operation and the channel.
bool Called(const RecordingAudio& audio, RecordingAudio::Op op, int channel) {
    for (const RecordingAudio::Call& c : audio.Calls()) {
        if (c.op == op && c.channel == channel) return true;
    }
    return false;
}

}  // namespace

bool EditorScenario::Played(int channel) const {
    return Called(audio_, RecordingAudio::Op::Play, channel);
}

bool EditorScenario::Stopped(int channel) const {
    return Called(audio_, RecordingAudio::Op::Stop, channel);
}

// Only the earliest Rate call on the channel counts; 0 means no rate was set.
float EditorScenario::FirstRate(int channel) const {
    for (const RecordingAudio::Call& c : audio_.Calls()) {
        if (c.op == RecordingAudio::Op::Rate && c.channel == channel) return c.value;
    }
    return 0;
}
