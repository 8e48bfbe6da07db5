// Keyboard reading for the whole tracker. Each update takes the oldest waiting key
// press; commands, shortcuts, note and volume entry and the text fields all read
// that one press: notes by the key's place, text by the typed character, shortcuts
// by the modifiers that came with the key.
#pragma once

#include "tracker/state.h"

// At the start of an update: the oldest waiting key press becomes this update's
// key (none when nothing waits). One a update, so each typed note has its own.
void TakeKey(EngineState& e);

// This update's key is a fresh press (no auto-repeat) of the key code, whatever
// the modifiers.
bool KeyPressed(const EngineState& e, int key);
// This update's key is a fresh press of the key with exactly these modifiers.
// Letters go by what the layout types on the key; a key that types no Latin letter
// goes by its place, so Ctrl+Z works on every layout.
bool Shortcut(const EngineState& e, int key, int mods);
// This update's key came with Control held.
bool ControlHeld(const EngineState& e);

// The character this update's key typed, for a text field; 0 when none, or when it
// came with Control, Alt or the system key (a shortcut types nothing). The key is
// then the field's, and no note.
int TypedChar(EngineState& e);
// True for a character the text fields store: printable characters of the 16-bit
// range. Control codes, Delete (127) and the navigation keys' codes above 65535
// are not text.
bool IsTextChar(int code);

// The note character this update's key enters in a note column, as the song
// stores it (the characters of a German keyboard at that place), or 0.
int NoteKey(const EngineState& e);
// The volume character ("0" to "9", lower-case "a" to "f") this update's key
// enters in a volume column, or 0. Digits go by place, so no layout needs Shift.
int VolumeKey(const EngineState& e);

// The note character a key at this place enters (KEY_Z's place gives "y"), or 0.
int NoteOfPlace(int place);

// While a text field is active: standby, silent, and the status line says so.
void HoldStandby(EngineState& e);
