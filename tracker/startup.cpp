// Start-up messages: the data folder and the sound device.
#include "tracker/startup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "framework/audio/audio.h"
#include "framework/files/files.h"
#include "framework/graphics/builtin_text.h"
#include "framework/graphics/graphics.h"
#include "tracker/status_text.h"

namespace {

constexpr int kColumns = 58;  // whole 11-pixel cells across the 640-pixel window

}  // namespace

void CheckDataFolder(EngineState& e) {
    e.MissingDataFolder.clear();
    e.MissingDataFile = false;
    const std::filesystem::path folder(PathToFilePath("zorbit://data/").ToUtf8());
    std::error_code error;
    const bool haveFolder = std::filesystem::is_directory(folder, error);
    // A folder whose resources are gone (links to a removed installation) cannot
    // draw a word either: then the font file is the thing looked for.
    const std::filesystem::path looked = haveFolder ? folder / "nufofont.png" : folder;
    if (haveFolder && std::filesystem::is_regular_file(looked, error)) return;
    e.MissingDataFile = haveFolder;
    e.MissingDataFolder = std::filesystem::absolute(looked, error).lexically_normal().string();
    if (e.MissingDataFolder.empty()) e.MissingDataFolder = looked.string();
    if (haveFolder) {
        std::fprintf(stderr, "quadtracker: the data folder lacks its font: %s\n", e.MissingDataFolder.c_str());
    } else {
        std::fprintf(stderr, "quadtracker: no data folder at %s: start the program in the folder that holds data/\n",
                     e.MissingDataFolder.c_str());
    }
}

void ReportStartProblems(EngineState& e) {
    if (!e.MissingDataFolder.empty()) {
        e.StatusInfo = e.MissingDataFile ? kDataMissingText : kNoDataText;
    } else if (SoundDeviceMissing() && e.Recoverable.empty()) {
        // Unsaved work, when there is some, is the more urgent news.
        e.StatusInfo = kNoSoundText;
    }
    if (SoundDeviceMissing()) std::fprintf(stderr, "quadtracker: no sound device: running silent\n");
}

bool DrawMissingData(const EngineState& e) {
    if (e.MissingDataFolder.empty()) return false;
    SetColor(171.6f, 37.2f, 104.4f);
    DrawBuiltinText(String("Status: ") + e.StatusInfo + ", looked for:", 0, -1);
    SetColor(148, 144, 164);
    const String path = String(e.MissingDataFolder);
    for (int from = 0, line = 1; from < path.Length(); from += kColumns, ++line) {
        DrawBuiltinText(path.Slice(from, from + kColumns), 0, -1 + 12.0f * static_cast<float>(line));
    }
    return true;
}
