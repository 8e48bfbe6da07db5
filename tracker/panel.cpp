// Instrument and song panel: the spin boxes run on every update and hold every
// value they show inside its range; the description field edits the selected
// instrument's text.
#include "tracker/panel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "framework/input/input.h"
#include "tracker/instrument.h"
#include "tracker/keys.h"
#include "tracker/screen.h"
#include "tracker/voice.h"

namespace {

// A finished description fills exactly the width the song file stores.
constexpr int kDescriptionWidth = 21;

// Where the panel's rows begin: the wheel works over a spin box's whole row.
constexpr int kPanelLeft = 385;

struct ParamBox {
    int x, y;
    InstrumentParam param;
    int left;  // of its row; the second ARP box's row is its own buttons
};

// In the order the boxes are tested.
constexpr ParamBox kParamBoxes[] = {
    {561, 168, kWav, kPanelLeft},  {561, 180, kPwm, kPanelLeft},
    {561, 204, kE2p, kPanelLeft},  {561, 192, kEnv, kPanelLeft},
    {561, 216, kArp1, kPanelLeft}, {593, 216, kArp2, 593},
    {561, 228, kSpd, kPanelLeft},  {561, 240, kAmt, kPanelLeft},
};

int SelectedInstrument(const EngineState& e) {
    return e.WavInit >= 1 && e.WavInit < kInstruments ? e.WavInit : 1;
}

int& Param(EngineState& e, InstrumentParam param) {
    return e.InsArrayData[static_cast<size_t>(8 * SelectedInstrument(e) + param)];
}

// A held button repeats its spin box's step after 0.4 s, 20 times a second.
constexpr int kRepeatDelay = 20;  // updates
constexpr int kRepeatsPerSecond = 20;

// True when this update repeats the step of the spin-box half under the pointer.
bool RepeatDue(EngineState& e) {
    if (!KeyDown(KEY_LMB) || MouseHit(0)) {
        e.SpinHeld = KeyDown(KEY_LMB) ? 1 : 0;
        return false;
    }
    const int n = ++e.SpinHeld - kRepeatDelay;
    if (n < 1) return false;
    // The n-th held update past the delay steps whenever a twentieth of a second
    // has begun since the last step: 2 or 3 updates apart, 20 steps a second.
    return (n * kRepeatsPerSecond + 49) / 50 != ((n - 1) * kRepeatsPerSecond + 49) / 50;
}

// A spin box as ButtonZone has it, with the repeat of a held button and the
// wheel (one step per notch, up raises) anywhere over its row.
int SpinBox(int left, int x, int y, int value, int min, int max, bool repeat, int wheel) {
    int result = ButtonZone(x, y, value, min, max);
    const int half = SpinHalf(x, y);
    if (repeat && half != 0) result += half;
    if (wheel != 0 && OverSpinRow(left, x, y)) result += wheel;
    return std::clamp(result, min, max);
}

// Ctrl+C and Ctrl+V: the selected instrument's parameters and description.
void InstrumentCopyPaste(EngineState& e) {
    const size_t inst = static_cast<size_t>(SelectedInstrument(e));
    if (Shortcut(e, KEY_C, MOD_CONTROL)) {
        for (int j = 0; j < 8; ++j) e.InstrumentCopy[static_cast<size_t>(j)] = e.InsArrayData[8 * inst + j];
        e.InstrumentCopyDescription = e.Descriptions[inst];
        e.HasInstrumentCopy = true;
    }
    if (Shortcut(e, KEY_V, MOD_CONTROL) && e.HasInstrumentCopy) {
        for (int j = 0; j < 8; ++j) e.InsArrayData[8 * inst + j] = e.InstrumentCopy[static_cast<size_t>(j)];
        e.Descriptions[inst] = e.InstrumentCopyDescription;
    }
}

}  // namespace

void PanelStep(EngineState& e) {
    InstrumentCopyPaste(e);
    const bool repeat = RepeatDue(e);
    const int wheel = MouseWheel();
    auto spin = [&](int x, int y, int value, int min, int max, int left = kPanelLeft) {
        return SpinBox(left, x, y, value, min, max, repeat, wheel);
    };
    e.oct[0] = spin(473, 360, e.oct[0] + 1, 1, 4) - 1;
    e.spd = static_cast<float>(spin(473, 372, static_cast<int>(e.spd), 1, 16));
    e.Songlength = spin(473, 384, e.Songlength / kRowsPerPattern, 1, 99) * kRowsPerPattern;
    e.WavInit = spin(561, 144, e.WavInit, 1, kInstruments - 1);
    for (const ParamBox& box : kParamBoxes) {
        int& value = Param(e, box.param);
        const ParamRange range = kParamRanges[box.param];
        value = spin(box.x, box.y, value, range.min, range.max, box.left);
    }
    // A position outside the order table has no pattern number to show or edit.
    if (e.pcount >= 0 && e.pcount < kPatterns) {
        int& pattern = e.Patterns[static_cast<size_t>(e.pcount)];
        pattern = spin(385, 12, pattern, 0, kPatterns - 1);
        e.ppos = pattern * kRowsPerPattern;
    }
}

void PreviewSounds(EngineState& e) {
    SoundPair(e, Param(e, kWav), &e.CurrentWav, &e.CurrentWav2);
    e.PWM[0] = static_cast<float>(Param(e, kPwm));
}

String TrimmedRight(const String& text) {
    std::u16string_view v = text.View();
    while (!v.empty() && v.back() == u' ') v.remove_suffix(1);
    return String(std::u16string(v));
}

void DescriptionField(EngineState& e) {
    const size_t inst = static_cast<size_t>(SelectedInstrument(e));
    if (ToInputField(396, 120)) {
        // The old text stays until the first typed key replaces it; Escape brings
        // it back.
        e.DescriptionBefore = e.Descriptions[inst];
        e.DescriptionUntouched = true;
        e.InstDescriptionOn = 1;
    }
    if (e.InstDescriptionOn != 1) return;
    String& text = e.Descriptions[inst];
    HoldStandby(e);
    const int k = TypedChar(e);
    if (IsTextChar(k)) {
        if (e.DescriptionUntouched) text = "";
        if (text.Length() < kDescriptionWidth) text = text + String::FromChar(k);
        e.DescriptionUntouched = false;
    } else if (k == CHAR_BACKSPACE) {
        // Once per press and per repeat of the held key.
        if (e.DescriptionUntouched) text = TrimmedRight(text);
        if (!text.Empty()) text = text.Slice(0, text.Length() - 1);
        e.DescriptionUntouched = false;
    }
    if (KeyPressed(e, KEY_ESCAPE)) {
        text = e.DescriptionBefore;
        e.InstDescriptionOn = 0;
        e.DescriptionUntouched = false;
        return;
    }
    if (KeyPressed(e, KEY_ENTER)) {
        while (text.Length() < kDescriptionWidth) text = text + " ";
        e.InstDescriptionOn = 0;
        e.DescriptionUntouched = false;
    }
    if (KeyPressed(e, KEY_DELETE)) {
        text = "";
        e.DescriptionUntouched = false;
    }
}
