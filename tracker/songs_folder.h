// The songs folder: which names a song may have, the side files kept beside a
// song (backup, scratch, autosave, export), the folder's creation and listing,
// and the autosave's fallback folder. The file commands, autosave, export and
// recovery all ask here, so a new side file is named in one place.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "runtime/string.h"

// What a typed name is good for.
enum class SongNameUse {
    kSong,      // a song's own name: save, export and load
    kEmpty,     // nothing typed
    kInvalid,   // would leave the songs folder ("..", a separator, a NUL)
    kReserved,  // ends like a side file: only loading it is allowed
};
SongNameUse CheckSongName(const String& name);

// A name that stays inside the songs folder (a song's own or a side file's).
bool IsFileName(const String& name);
// "/" and "\\" would lead out of the songs folder.
bool IsSeparator(int c);
// A name a song may be saved or exported under.
inline bool IsSongName(const String& name) { return CheckSongName(name) == SongNameUse::kSong; }

// The song a side file belongs to: "tune" for "tune.bk", "tune.ba",
// "tune.autosave", "tune.autosave-2", "tune.wav" and a temporary file of tune's;
// the name itself for a song's own.
String SongOfFile(const String& name);
// True for an autosave's name ("NAME.autosave" or "NAME.autosave-N").
bool IsAutosaveName(const String& name);

// Virtual paths of a song and its side files.
String SongPath(const String& name);
String BackupName(const String& name);   // the previous version: NAME.bk
String ScratchName(const String& name);  // the song as written, read back: NAME.ba
String ExportName(const String& name);   // the export: NAME.wav
// The autosave of the song: NAME.autosave, or NAME.autosave-N for N >= 2 when
// the first is another run's.
String AutosaveFileName(const String& name, int number = 1);

// The real folder of the songs ("data/songs/" under the working folder).
std::string SongsFolder();
// The song writer does not create the songs folder; a fresh data folder may lack it.
void MakeSongsFolder();
// The autosave's second home when the songs folder cannot be written:
// $XDG_STATE_HOME/quadtracker/, else ~/.local/state/quadtracker/ ("" without a home).
std::string FallbackFolder();

// The names of the regular files in a real folder. False (with a line on stderr)
// when the folder exists but cannot be listed; a missing folder is empty.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// Removes what killed writers left in the folder: files of the writer's
// temporary pattern whose last change is at least a minute before now. Nothing
// else is touched. Returns how many went.
int RemoveStaleTemporaries(const std::string& folder, std::time_t now);
