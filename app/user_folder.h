// The folder the tracker works in, and the songs folder that is the user's.
//
// The program reads ./data/ relative to its working folder. The tracker a user
// starts works in $XDG_DATA_HOME/quadtracker (by default ~/.local/share/quadtracker):
// its data/ holds links to the program's resources, wherever they were installed,
// and data/songs leads to the songs folder beside it. So the songs stay the
// user's whatever becomes of the program or its build folder. A working folder
// that already holds a data/songs of its own (a test's scratch folder, a portable
// copy) is used as it stands.
#pragma once

#include <string>
#include <vector>

// Status-line texts for a songs folder that cannot be used.
inline constexpr const char* kNoSongsFolder = "No Songs Folder";
inline constexpr const char* kSongsReadOnly = "Songs Read-only";

struct WorkFolderPlaces {
    std::string dataHome;   // $XDG_DATA_HOME or ~/.local/share; "" when there is no home
    std::string resources;  // the program's resources; "" when they were not found
    std::string oldSongs;   // an older build folder's data/songs to copy songs from; "" none
    std::string scratch;    // where a stand-in working folder may be made; "" for $TMPDIR or /tmp
};

struct WorkFolder {
    std::string path;        // the folder to work in; "" when none could be made
    std::string songs;       // the songs folder that data/songs leads to
    bool temporary = false;  // path is a stand-in, to be removed when the program ends
    std::string status;      // for the status line; "" while the songs folder is usable
    std::vector<std::string> problems;  // what went wrong, a line each
};

// $XDG_DATA_HOME when it is absolute, else ~/.local/share; "" with no home.
std::string UserDataHome();

// Makes (or brings up to date) the user's working folder under places.dataHome:
// the songs folder, data/ with a link to each resource and to the songs, and the
// songs of an older build folder copied in. Songs are copied, never moved; a name
// already in the songs folder is not overwritten, and anything but a regular
// file is passed over. A song once copied is not copied again, so one the user
// deleted stays deleted. When the home cannot hold the working folder, a stand-in
// is made under places.scratch whose data/songs leads to the songs folder all the
// same, so no song is ever saved anywhere else.
WorkFolder MakeWorkFolder(const WorkFolderPlaces& places);

// Removes a stand-in working folder (and nothing else).
void RemoveWorkFolder(const WorkFolder& folder);

// True when folder holds a data/songs folder of its own; the data folder beside
// the program in programFolder (a build folder's) holds resources only.
bool HasOwnDataFolder(const std::string& folder, const std::string& programFolder);

// The start of the tracker a user started: chooses and enters its working folder
// and tells stderr what went wrong. Returns the text for the status line ("" when
// all is well).
std::string EnterWorkFolder();
