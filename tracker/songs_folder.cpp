// The songs folder's names, side files, creation and listing.
#include "tracker/songs_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "framework/files/atomic_file.h"
#include "framework/files/files.h"

namespace {

// The ending of every autosave's name; AutosaveStem and AutosaveFileName both build on it.
constexpr std::u16string_view kAutosave = u".autosave";

// Every ending the program gives a file beside a song. A song saved under one
// of them would be replaced by another song's side file, or removed with it.
const char* const kSideSuffixes[] = {".bk", ".ba", ".autosave", ".wav", kTemporarySuffix};

bool EndsWith(std::u16string_view s, std::u16string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The length of the song's name inside an autosave's name, or -1: "NAME.autosave"
// or "NAME.autosave-N" with N a number from 2 on.
int AutosaveStem(std::u16string_view v) {
    if (EndsWith(v, kAutosave)) return static_cast<int>(v.size() - kAutosave.size());
    const size_t dash = v.rfind(u'-');
    if (dash == std::u16string_view::npos || dash + 1 == v.size()) return -1;
    for (char16_t c : v.substr(dash + 1)) {
        if (c < u'0' || c > u'9') return -1;
    }
    // A leading zero ("-0", "-02") is refused, and so is a number not preceded by ".autosave".
    if (v[dash + 1] == u'0' || !EndsWith(v.substr(0, dash), kAutosave)) return -1;
    return static_cast<int>(dash - kAutosave.size());
}

const String kSongsFolder = "zorbit://data/songs/";

}  // namespace

bool IsSeparator(int c) {
    return c == '/' || c == '\\';
}

bool IsFileName(const String& name) {
    // "." and ".." would name the folder itself or its parent.
    if (name.Empty() || name == "." || name == "..") return false;
    for (int c : name.View()) {
        if (IsSeparator(c) || c == 0) return false;
    }
    return true;
}

SongNameUse CheckSongName(const String& name) {
    if (name.Empty()) return SongNameUse::kEmpty;
    if (!IsFileName(name)) return SongNameUse::kInvalid;
    // Uses >= 0 so that a bare ".autosave", whose stem is 0, is reserved as well, although
    // IsAutosaveName rejects it.
    if (AutosaveStem(name.View()) >= 0) return SongNameUse::kReserved;
    for (const char* suffix : kSideSuffixes) {
        if (EndsWith(name.View(), String(suffix).View())) return SongNameUse::kReserved;
    }
    return SongNameUse::kSong;
}

bool IsAutosaveName(const String& name) {
    return AutosaveStem(name.View()) > 0;
}

String SongOfFile(const String& name) {
    const int stem = AutosaveStem(name.View());
    if (stem > 0) return name.Slice(0, stem);
    // A killed save's leftover: "." + the name + "." + six characters + suffix.
    const String temporary = kTemporarySuffix;
    // Example with "tune": the length is 1 + 4 + 7 + the suffix's length, so the slice runs from 1
    // to 5 and yields "tune".
    if (IsTemporaryName(name.ToUtf8())) {
        return name.Slice(1, name.Length() - temporary.Length() - 7);
    }
    for (const char* suffix : kSideSuffixes) {
        const String end = suffix;
        // The strict > keeps a name made only of a suffix, such as ".bk", as its own song.
        if (name.Length() > end.Length() && EndsWith(name.View(), end.View())) {
            return name.Slice(0, name.Length() - end.Length());
        }
    }
    return name;
}

String SongPath(const String& name) {
    return kSongsFolder + name;
}

String BackupName(const String& name) {
    return name + ".bk";
}

String ScratchName(const String& name) {
    return name + ".ba";
}

String ExportName(const String& name) {
    return name + ".wav";
}

String AutosaveFileName(const String& name, int number) {
    const String first = name + String(std::u16string(kAutosave));
    // Numbers 1 and below give the plain name; 3 gives "NAME.autosave-3".
    return number <= 1 ? first : first + "-" + String(number);
}

std::string SongsFolder() {
    return PathToFilePath(kSongsFolder).ToUtf8();
}

void MakeSongsFolder() {
    const std::string folder = SongsFolder();
    // With no real path there is nothing to create.
    if (folder.empty()) return;
    std::error_code ignored;
    // The error_code overload keeps a failure from throwing; the folder simply stays missing.
    std::filesystem::create_directories(std::filesystem::path(folder), ignored);
}

std::string FallbackFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is to be ignored, as for every XDG variable.
    if (state && state[0] == '/') return std::string(state) + "/quadtracker/";
    const char* home = std::getenv("HOME");
    // Without an absolute HOME there is no fallback, and callers get "".
    if (!home || home[0] != '/') return std::string();
    return std::string(home) + "/.local/state/quadtracker/";
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        // A missing folder lists as empty and counts as success.
        if (errno == ENOENT) return true;
        std::fprintf(stderr, "quadtracker: cannot list %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info;
        // Flag 0 makes fstatat follow links, so a link to a regular file is listed, while folders,
        // "." and ".." are skipped.
        if (::fstatat(::dirfd(dir), name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode)) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return true;
}

int RemoveStaleTemporaries(const std::string& folder, std::time_t now) {
    // A minute leaves a save that is running right now (in another window) alone.
    constexpr std::time_t kStale = 60;
    std::vector<std::string> names;
    // A folder that cannot be listed removes nothing.
    if (!ListFolder(folder, names)) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        if (!IsTemporaryName(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        // lstat does not follow links, so a link bearing a temporary name is never removed.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // Example: a file changed 59 seconds ago stays, one changed 60 seconds ago goes; a change
        // time after now gives a negative age, so the file stays.
        if (now - info.st_mtime < kStale) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}
