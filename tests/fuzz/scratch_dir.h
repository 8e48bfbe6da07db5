// A private folder for a fuzz target's files, in memory where the machine has one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzz {

inline std::filesystem::path& ScratchDir() {
    static auto* dir = new std::filesystem::path();
    return *dir;
}

// Creates the folder (with data/songs inside), removed again when the target
// exits, and returns its path.
inline std::filesystem::path MakeScratchDir(const char* name) {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string dir = (base / (std::string("qt-") + name + "-XXXXXX")).string();
    if (!mkdtemp(dir.data())) std::abort();
    std::filesystem::create_directories(std::filesystem::path(dir) / "data" / "songs");
    ScratchDir() = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return dir;
}

}  // namespace fuzz
