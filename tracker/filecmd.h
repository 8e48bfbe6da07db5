// The file name field and the save and load commands of the editor block.
#pragma once

#include "runtime/string.h"
#include "tracker/state.h"

// Editor block, first step: the file name field (activation, typing, Enter, Delete).
void FileNameField(EngineState& e);

// Saves the song under the name, keeping the previous file as name + ".bk" (and
// the song written as the scratch file name + ".ba"); returns the status text.
// A name that ends like a side file is refused ("Name Reserved").
// Every file is replaced atomically; on any failed write the song in memory stays
// the edited one and the files already there stay whole.
String SaveSong(EngineState& e, const String& name);
// Loads the song of that name (also a side file's, such as an autosave); returns
// the status text.
String LoadSong(EngineState& e, const String& name);

// The save and load commands: run SaveSong/LoadSong on Filename and show the
// result. A successful load starts the edit history at the loaded song.
void SaveCommand(EngineState& e);
void LoadCommand(EngineState& e);

// Update step while playing: F11 and the save button save (the song does not
// change while it plays); load, export and taking back unsaved work say to stop
// first.
void PlayingFileCommands(EngineState& e);
