// Autosave: while the song has changes that are not saved, a copy of it goes to
// the songs folder as "NAME.autosave" (a normal song file, loaded by that name)
// every 30 seconds, before a load replaces the song and before the program
// closes. The file is written on a background thread, so no update waits for
// the disk.
#pragma once

#include "runtime/string.h"
#include "tracker/state.h"

// Updates between two looks for unsaved changes: 30 seconds.
constexpr int kAutosaveInterval = 30 * 50;
constexpr const char* kUntitled = "untitled";
constexpr const char* kAutosaveSuffix = ".autosave";

// End of every update: the 30-second timer, and taking the song as saved after
// start-up, a load or a save.
void AutosaveStep(EngineState& e);

// Writes the song to name + ".autosave" when autosaving is on and the song differs
// from the one last read or written. Returns at once; the file follows.
void AutosaveIfChanged(EngineState& e, const String& name);

// The name of the song in memory: the one it was last loaded or saved under, else
// the typed name, else "untitled".
String AutosaveName(const EngineState& e);

// After a successful save under the name: the song is that name's now, and the
// name's autosave, which the save supersedes, is removed.
void SongSaved(EngineState& e, const String& name);
// After a successful load of the name (a loaded "X.autosave" is song X again).
void SongLoaded(EngineState& e, const String& name);

// The name the window's title gives the song: the one it was last loaded or saved
// under, "untitled" before either.
String SongTitle(const EngineState& e);
// True while the song differs from the one last loaded or saved.
bool SongChanged(const EngineState& e);

// Waits until every autosave asked for so far is on disk (or has failed).
void FinishAutosaves();
