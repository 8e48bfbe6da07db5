// A fresh folder that is the working directory for one test, holding an empty
// data folder with its songs folder; removed again afterwards. The autosave's
// fallback folder ($XDG_STATE_HOME) is inside it too, so no test writes into the
// home of whoever runs it, nor sees another test's autosaves.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tracker/autosave.h"

class TempWorkDir {
public:
    TempWorkDir() {
        old_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "qt-files-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "data" / "songs");
        std::filesystem::current_path(dir_);
        const char* state = std::getenv("XDG_STATE_HOME");
        had_state_ = state != nullptr;
        if (state) old_state_ = state;
        ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    }
    ~TempWorkDir() {
        // An autosave still being written would land in a folder removed under it.
        FinishAutosaves();
        if (had_state_) {
            ::setenv("XDG_STATE_HOME", old_state_.c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& Path() const { return dir_; }

    // The program's font in the data folder, as a started program has it (a data
    // folder without it is reported as incomplete at start).
    static void LinkFont() {
        std::filesystem::create_symlink(std::filesystem::path(QT_BINARY_DIR) / "data" / "nufofont.png",
                                        "data/nufofont.png");
    }

    // Writes bytes to a file relative to the folder.
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string Read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
    bool had_state_ = false;
    std::string old_state_;
};
