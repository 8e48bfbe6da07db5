// Keyboard reading: this update's key press, and what it means in a note column,
// a volume column, a text field or as a shortcut.
#include "tracker/keys.h"

#include <string_view>

#include "framework/input/input.h"
#include "tracker/voice.h"

namespace {

struct NotePlace {
    int place;
    char note;
};

// The piano: what a German keyboard types at each place is what the song stores,
// so a song typed on any layout is the same file.
constexpr NotePlace kNotePlaces[] = {
    // The bottom letter row and the row above it: the edit octave.
    {KEY_Z, 'y'}, {KEY_S, 's'}, {KEY_X, 'x'}, {KEY_D, 'd'}, {KEY_C, 'c'}, {KEY_V, 'v'},
    {KEY_G, 'g'}, {KEY_B, 'b'}, {KEY_H, 'h'}, {KEY_N, 'n'}, {KEY_J, 'j'}, {KEY_M, 'm'},
    // The top letter row and the digits above it: the next octave and a half.
    {KEY_Q, 'q'}, {KEY_2, '2'}, {KEY_W, 'w'}, {KEY_3, '3'}, {KEY_E, 'e'}, {KEY_R, 'r'},
    {KEY_5, '5'}, {KEY_T, 't'}, {KEY_6, '6'}, {KEY_Y, 'z'}, {KEY_7, '7'}, {KEY_U, 'u'},
    {KEY_I, 'i'}, {KEY_9, '9'}, {KEY_O, 'o'}, {KEY_0, '0'}, {KEY_P, 'p'},
    // The marks where a German keyboard has them.
    {KEY_OEM102, '<'}, {KEY_PERIOD, '.'}, {KEY_CLOSEBRACKET, '+'}, {KEY_BACKSLASH, '#'},
};

// Modifiers that make a key a shortcut rather than typing.
constexpr int kCommandMods = MOD_CONTROL | MOD_ALT | MOD_SUPER;

bool IsMark(int c) {
    return c == '<' || c == '.' || c == '+' || c == '#';
}

// The note alphabet and the marks; anything else typed into a note column would
// stand in the track as "???" and play as a C.
bool IsNoteChar(int c) {
    static const std::u16string_view kNoteChars = u"ysxdcvgbhnjmq2w3er5t6z7ui9o0p<.+#";
    return c > 0 && c < 0x10000 && kNoteChars.find(static_cast<char16_t>(c)) != kNoteChars.npos;
}

// A key for the song: not in a text field, not with Control, Alt or the system key.
bool TypesIntoSong(const EngineState& e) {
    return !e.KeyInField && (e.Key.mods & kCommandMods) == 0;
}

}  // namespace

void TakeKey(EngineState& e) {
    e.KeyInField = false;
    if (!::TakeKey(e.Key)) e.Key = KeyStroke{};
}

bool KeyPressed(const EngineState& e, int key) {
    return key != 0 && e.Key.key == key && !e.Key.repeat;
}

bool Shortcut(const EngineState& e, int key, int mods) {
    if (e.Key.repeat || e.Key.mods != mods) return false;
    return (e.Key.key != 0 ? e.Key.key : e.Key.place) == key;
}

bool ControlHeld(const EngineState& e) {
    return (e.Key.mods & MOD_CONTROL) != 0;
}

int TypedChar(EngineState& e) {
    if (e.Key.ch == 0 || (e.Key.mods & kCommandMods) != 0) return 0;
    e.KeyInField = true;
    return e.Key.ch;
}

bool IsTextChar(int code) {
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 0xFFFF);
}

int NoteOfPlace(int place) {
    for (const NotePlace& n : kNotePlaces) {
        if (n.place == place) return n.note;
    }
    return 0;
}

int NoteKey(const EngineState& e) {
    if (!TypesIntoSong(e)) return 0;
    // The marks also as typed, wherever the layout has them (Shift+comma on US).
    if (IsMark(e.Key.ch)) return e.Key.ch;
    if (e.Key.place != 0) return NoteOfPlace(e.Key.place);
    // A character without a known place: taken as typed.
    return IsNoteChar(e.Key.ch) ? e.Key.ch : 0;
}

int VolumeKey(const EngineState& e) {
    if (!TypesIntoSong(e)) return 0;
    if (e.Key.place >= KEY_0 && e.Key.place <= KEY_9) return e.Key.place;
    const int c = e.Key.ch;
    // Upper-case letters are not volumes: the column shows them, it takes lower case.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ? c : 0;
}

void HoldStandby(EngineState& e) {
    e.STATUS = 2;
    // The field has stopped the editing; the status line says so.
    if (e.StatusInfo == "Editing...") e.StatusInfo = "Standby...";
    PauseAll();
}
