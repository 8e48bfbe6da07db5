// The songs folder and the names of the songs in it.
#include "tracker/songs_folder.h"

#include <filesystem>
#include <system_error>

#include "framework/files/files.h"

void MakeSongsFolder() {
    const String folder = PathToFilePath(FixDataPath("songs/"));
    if (folder.Empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder.ToUtf8()), ignored);
}

bool IsSeparator(int c) {
    return c == '/' || c == '\\';
}

bool IsSongName(const String& name) {
    if (name.Empty() || name == "." || name == "..") return false;
    for (int c : name.View()) {
        if (IsSeparator(c) || c == 0) return false;
    }
    return true;
}
