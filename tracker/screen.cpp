// The tracker's screen: image loading, the whole frame drawn from the engine state,
// and the mouse hit tests of the controls on it.
#include "tracker/screen.h"

#include <algorithm>
#include <string>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/input/input.h"
#include "tracker/codec.h"
#include "tracker/engine.h"
#include "tracker/key_reference.h"
#include "tracker/panel.h"
#include "tracker/startup.h"

namespace {

constexpr float kCell = 11;  // text grid: 11 x 12 pixel character cells
constexpr float kLine = 12;

// Appends a String's characters to a line under construction.
void Append(std::u16string& line, const String& s) {
    line.append(s.View());
}

// Hex8 written straight into the line: the same two digits of the low byte,
// without a String per number (the screen shows about a hundred per frame).
void AppendHex8(std::u16string& line, int value) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    line += kDigits[(value >> 4) & 15];
    line += kDigits[value & 15];
}

// The one-character slice of a row: nothing for a row past the end of the track.
void AppendCell(std::u16string& line, const String& track, int row) {
    if (row >= 0 && row < track.Length()) line += static_cast<char16_t>(track[row]);
}

String Text(std::u16string line) {
    return String(std::move(line));
}

bool Clicked() {
    return MouseHit(0) != 0;
}

void SetTextColor() {
    SetColor(148, 144, 164);
}

// A panel label followed by the value as two hexadecimal digits.
void PanelText(const char* label, int value, float y) {
    DrawText(String(label) + Hex8(value), 385, y);
}

// The meter image is 64 pixels high.
constexpr int kMeterHeight = 64;

void DrawMeter(SoundEngine& e, int n, float x) {
    const int row = e.i + e.ppos;
    // An empty slice (a row past the end) also counts as a note here.
    if (e.Track[n].Slice(row, row + 1) != "." && e.STATUS == 1 && e.CHOn[n] != 0.0f) {
        // The volume digit is hexadecimal: F, the loudest, fills the meter.
        const int level = Char2Int(e.VolumeTrack[n].Slice(row, row + 1));
        e.meter_H[n] = std::clamp((kMeterHeight * level + 14) / 15, 0, kMeterHeight);
    }
    e.meter_H[n] -= 1;
    if (e.meter_H[n] <= 0) e.meter_H[n] = 1;
    // A negative source height draws the bar upwards from its base line.
    DrawImageRect(e.Vumeter, x, 348, 0, 64, 16, -e.meter_H[n], 0);
}

struct Rgb {
    float r, g, b;
};
constexpr Rgb kPlayingBar{110, 46, 82};
constexpr Rgb kPlayingText{240, 236, 250};
// The edit cell: a light box with dark text, at least 3 : 1 against the cursor
// bar and the background around it.
constexpr Rgb kEditCell{230, 190, 90};
constexpr Rgb kEditCellText{30, 24, 28};

int DisplayedCursor(const EngineState& e) {
    return (e.Cursorpos - 1 + kRowsPerPattern) % kRowsPerPattern + 1;
}

// The cell the next typed key writes into, standing out from the cursor bar:
// the note name or the volume digit of the cursor row in the edit column.
void DrawEditCell(const EngineState& e, int cursor) {
    if (e.STATUS == 1 || e.FilenameInputOn != 0 || e.InstDescriptionOn != 0) return;
    if (e.EDIT_CHANNEL < 1 || e.EDIT_CHANNEL > 8) return;
    const int ch = (e.EDIT_CHANNEL + 1) / 2;
    const bool note = e.EDIT_CHANNEL % 2 == 1;
    const int row = ViewRow(e, cursor - 1);
    const float x = kCell * (6 * (ch - 1) + (note ? 4 : 7));
    const float y = kLine * cursor;
    SetColor(kEditCell.r, kEditCell.g, kEditCell.b);
    DrawRect(x, y + 2, note ? 3 * kCell : kCell, kLine);
    SetColor(kEditCellText.r, kEditCellText.g, kEditCellText.b);
    std::u16string text;
    if (note) {
        Append(text, Translate2Note(e.Track[ch], row, e.OctaveTrack[ch]));
    } else {
        AppendCell(text, e.VolumeTrack[ch], row);
    }
    DrawText(Text(std::move(text)), x, y);
}

}  // namespace

void LoadScreenImages(EngineState& s) {
    s.FONT = LoadImage("nufofont.png", 96, Image::DefaultFlags);
    SetFont(s.FONT, 32);
    s.Background = LoadImage("Background.png", 1, Image::DefaultFlags);
    s.Button1 = LoadImage("button1.png", 1, Image::DefaultFlags);
    s.Navrow = LoadImage("button_navrow.png", 1, Image::DefaultFlags);
    s.Vumeter = LoadImage("vumeter.png", 1, Image::DefaultFlags);
}

int SpinHalf(int x, int y) {
    const float mx = MouseX();
    const float my = MouseY();
    if (!(y + 2 < my && my < y + 14)) return 0;
    if (x < mx && mx < x + 16) return -1;
    if (x + 16 < mx && mx < x + 32) return 1;
    return 0;
}

bool OverSpinRow(int left, int x, int y) {
    const float mx = MouseX();
    const float my = MouseY();
    return left <= mx && mx < x + 32 && y + 2 <= my && my < y + 14;
}

int ButtonZone(int x, int y, int value, int min, int max) {
    const int half = Clicked() ? SpinHalf(x, y) : 0;
    int result = value;
    if (half < 0 && value > min) result = value - 1;
    if (half > 0 && value < max) result = value + 1;
    // Pulled into range on every call: callers store what comes back.
    if (result < min) result = min;
    if (result > max) result = max;
    return result;
}

int BigButtonZone(int x, int y, int code) {
    const float mx = MouseX();
    const float my = MouseY();
    if (x < mx && mx < x + 54 && y + 2 < my && my < y + 18 && Clicked()) return code;
    return 0;
}

bool ToInputField(int x, int y) {
    const float mx = MouseX();
    const float my = MouseY();
    return x < mx && mx < x + 400 && y + 2 < my && my < y + 16 && Clicked();
}

String PatternLine(const EngineState& s, int row) {
    std::u16string line;
    line.reserve(27);
    AppendHex8(line, row % kRowsPerPattern);
    line += u": ";
    for (int n = 1; n <= kChannels; ++n) {
        if (n > 1) line += u' ';
        Append(line, Translate2Note(s.Track[n], row, s.OctaveTrack[n]));
        AppendCell(line, s.VolumeTrack[n], row);
        AppendCell(line, s.InstTrack[n], row);
    }
    return Text(std::move(line));
}

int ViewRow(const EngineState& s, int line) {
    const int r = s.i + line;
    if (s.STATUS != 1 || r < kRowsPerPattern) return r + s.ppos;
    // Past the end of the pattern: the next position's, or position 0's when the
    // song loops there, as the sequencer will read them.
    int next = s.pcount + 1;
    if (next >= s.Songlength / kRowsPerPattern || next >= kPatterns) next = 0;
    return s.Patterns[static_cast<size_t>(next)] * kRowsPerPattern + r - kRowsPerPattern;
}

String DescriptionShown(const EngineState& s) {
    const size_t inst = static_cast<size_t>(std::clamp(s.WavInit, 0, kInstruments - 1));
    // A field just opened shows the old text, without its padding, until typing
    // replaces it.
    if (s.InstDescriptionOn != 0 && s.DescriptionUntouched) return TrimmedRight(s.Descriptions[inst]);
    return s.Descriptions[inst];
}

String PositionLine(const EngineState& s, int position) {
    // The editor does not bound the position; the order table ends at 255.
    if (position < 0 || position >= kPatterns) return String();
    std::u16string line = u" ";
    AppendHex8(line, position);
    line += u": ";
    AppendHex8(line, s.Patterns[static_cast<size_t>(position)]);
    return Text(std::move(line));
}

int SoundEngine::OnRender() {
    // Without the data folder there is no font and no picture to draw with.
    if (DrawMissingData(*this)) return 0;
    // 1. The backdrop of every frame: the screen is never cleared.
    DrawImage(Background, 0, 0, 0);

    // 2-4. Description, header and status.
    SetColor(128, 128, 128);
    // Reads stay inside the instrument tables even if the selection is out of range.
    const size_t inst = static_cast<size_t>(std::clamp(WavInit, 0, kInstruments - 1));
    DrawText(DescriptionShown(*this), 396, 123);
    DrawText("POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ", 0, -1);
    SetColor(171.6f, 37.2f, 104.4f);
    DrawText(String("                                           ") + StatusInfo, 0, -1);

    // 5. Panel texts.
    SetTextColor();
    const size_t k = 8 * inst;
    PanelText("  INSTRUMENT:", WavInit, 144);
    PanelText(" OCT:", oct[0], 360);
    PanelText("         WAV:", InsArrayData[k], 168);
    PanelText("         PWM:", InsArrayData[k + 1], 180);
    PanelText("         ENV:", InsArrayData[k + 4], 192);
    PanelText("         E2P:", InsArrayData[k + 2], 204);
    PanelText("         ARP:", InsArrayData[k + 6] * 16 + InsArrayData[k + 7], 216);
    PanelText("         SPD:", InsArrayData[k + 5], 228);
    PanelText("         AMT:", InsArrayData[k + 3], 240);
    PanelText(" SPD:", static_cast<int>(spd), 372);
    PanelText(" Len:", Songlength / kRowsPerPattern, 384);

    // 6. Cursor bar, behind pattern line Cursorpos - 1. After an entry on the last
    // row the cursor stands one past it until the next update wraps it; it is
    // shown where the next key will write, on the first row.
    const int cursor = DisplayedCursor(*this);
    SetColor(82, 72, 74);
    if (STATUS == 0) DrawRect(0, kLine * cursor + 2, 297, 12);
    // While playing, a bar marks the playing row, the top line.
    SetColor(kPlayingBar.r, kPlayingBar.g, kPlayingBar.b);
    if (STATUS == 1) DrawRect(0, kLine + 2, 297, 12);

    // 7. Edit markers.
    SetColor(143, 31, 87);
    if (FilenameInputOn != 0) DrawText(" [", kCell * Filename.Length(), 441);
    if (InstDescriptionOn != 0) {
        DrawText(" [", 385 + kCell * DescriptionShown(*this).Length(), 123);
    }

    // 8. Pattern view and position list. While playing, the lines past the end of
    // the pattern show the rows that will play next.
    for (int r = 0; r < kRowsPerPattern; ++r) {
        const int row = ViewRow(*this, r);
        const float y = kLine * (r + 1);
        if (STATUS == 1 && r == 0) {
            SetColor(kPlayingText.r, kPlayingText.g, kPlayingText.b);
        } else if (row % 4 == 0) {
            SetColor(123.33334f, 120, 136.66667f);
        } else {
            SetTextColor();
        }
        DrawText(PatternLine(*this, row), 0, y);
        SetTextColor();
        DrawText(PositionLine(*this, pcount + r), 297, y);
    }
    DrawEditCell(*this, cursor);
    // The edit column's marker goes on top, where the cell's box would hide it.
    SetColor(143, 31, 87);
    if (FilenameInputOn == 0 && InstDescriptionOn == 0) {
        DrawText(" [", 33.0f * EDIT_CHANNEL, kLine * cursor);
    }

    // 9. Spin boxes, untinted.
    SetColor(255, 255, 255);
    static const float kButtons[][2] = {
        {561, 144}, {473, 360}, {561, 168}, {561, 180}, {561, 192}, {561, 216},
        {593, 216}, {561, 228}, {561, 240}, {561, 204}, {473, 372}, {473, 384},
    };
    for (const auto& b : kButtons) DrawImage(Button1, b[0], b[1], 0);
    DrawImage(Navrow, 385, 12, 0);

    // 10-12. Channel labels and file name.
    SetTextColor();
    for (int n = 1; n <= kChannels; ++n) CHOff[n] = CHOn[n] == 1.0f ? "on  " : "off ";
    DrawText(String("    ") + CHOff[1] + "  " + CHOff[2] + "  " + CHOff[3] + "  " + CHOff[4],
             0, 408);
    DrawText(String(" ") + Filename, 0, 441);
    // Unsaved changes: a mark at the end of the name field, past its 32 characters
    // and the typing marker.
    if (Unsaved) {
        SetColor(171.6f, 37.2f, 104.4f);
        DrawText("*", kCell * 34, 441);
    }

    // 13. Level meters.
    static const float kMeterX[] = {0, 407, 429, 451, 473};
    for (int n = 1; n <= kChannels; ++n) DrawMeter(*this, n, kMeterX[n]);

    DrawKeyReference(*this);
    if (shownScreen_) {
        *shownScreen_ = ScreenInputsOf(*this);
    } else {
        shownScreen_ = std::make_unique<ScreenInputs>(ScreenInputsOf(*this));
    }
    return 0;
}
