// Autosave: while the song has changes that are not saved, a copy of it goes to
// the songs folder as "NAME.autosave" (a normal song file, loaded by that name)
// every 30 seconds, before a load replaces the song and before the program
// closes. The file is written on a background thread, so no update waits for
// the disk. A run replaces only autosaves it wrote or took back itself: another
// run's unsaved work stays until it is taken back and saved.
#pragma once

#include "runtime/string.h"
#include "tracker/state.h"

// Updates between two looks for unsaved changes: 30 seconds.
constexpr int kAutosaveInterval = 30 * 50;
constexpr const char* kUntitled = "untitled";

// End of every update: taking the song as saved after start-up, a load or a
// save, the unsaved-changes mark, the 30-second timer, and the status line
// when autosaves fail.
void AutosaveStep(EngineState& e);

// Writes the song to its autosave when autosaving is on and the song differs
// from the one last read or written. Returns at once; the file follows. When
// the songs folder cannot take it, it goes to the fallback folder instead.
void AutosaveIfChanged(EngineState& e);

// The name of the song in memory: the one it was last loaded or saved under, else
// the typed name, else "untitled".
String AutosaveName(const EngineState& e);

// After a successful save under the name: the song is that name's now, and its
// autosave, which the save supersedes, is removed.
void SongSaved(EngineState& e, const String& name);
// After a successful load of the file of that name (in the songs folder or the
// fallback folder). A side file (an autosave, a backup) is loaded as the song
// it belongs to: the name field shows the song's own name and the song counts
// as changed until it is saved there.
void SongLoaded(EngineState& e, const String& fileName);

// The name the window's title gives the song: the one it was last loaded or saved
// under, "untitled" before either.
String SongTitle(const EngineState& e);
// True while the song differs from the one last loaded or saved.
bool SongChanged(const EngineState& e);

// Waits until every autosave asked for so far is on disk (or has failed).
void FinishAutosaves();
// True when the song's last autosave could not be written anywhere.
bool AutosaveLost(const EngineState& e);
