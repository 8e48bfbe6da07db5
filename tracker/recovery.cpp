// Finding and taking back the unsaved work of earlier runs.
#include "tracker/recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>

#include "tracker/autosave.h"
#include "tracker/keys.h"
#include "tracker/songfile.h"
#include "tracker/songs_folder.h"
#include "tracker/status_text.h"

namespace {

// The song a file holds, when it is a whole one.
bool ReadSong(const String& path, EngineState& into) {
    return LoadFileAt(into, path) == String(kLoadedText);
}

// Unsaved work: an autosave that loads and holds something other than its song.
bool DiffersFromItsSong(const std::string& path, const String& song) {
    EngineState autosave;
    if (!ReadSong(String(path), autosave)) return false;  // not a whole song: never offered
    EngineState saved;
    if (!ReadSong(SongPath(song), saved)) return true;
    return !SongsMatch(autosave, saved);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::string> FindUnsavedWork() {
    std::vector<std::pair<long long, std::string>> found;
    for (const std::string& folder : {SongsFolder(), FallbackFolder()}) {
        if (folder.empty()) continue;
        std::vector<std::string> names;
        if (!ListFolder(folder, names)) continue;
        for (const std::string& name : names) {
            const String file = String::FromUtf8(name);
            if (!IsAutosaveName(file)) continue;
            const std::string path = folder + name;
            struct stat info;
            if (::stat(path.c_str(), &info) != 0) continue;
            if (!DiffersFromItsSong(path, SongOfFile(file))) continue;
            const long long stamp = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
            found.emplace_back(stamp, path);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> paths;
    for (auto& f : found) paths.push_back(std::move(f.second));
    return paths;
}

void OfferUnsavedWork(EngineState& e) {
    const std::time_t now = std::time(nullptr);
    for (const std::string& folder : {SongsFolder(), FallbackFolder()}) {
        if (!folder.empty()) RemoveStaleTemporaries(folder, now);
    }
    e.Recoverable = FindUnsavedWork();
    e.RecoverNext = 0;
    if (!e.Recoverable.empty()) e.StatusInfo = kUnsavedWorkText;
}

void RecoverCommand(EngineState& e) {
    if (!Shortcut(e, KEY_R, MOD_CONTROL)) return;
    if (e.STATUS == 1) {
        e.StatusInfo = kStopFirstText;
        return;
    }
    if (e.Recoverable.empty()) {
        e.StatusInfo = kNoUnsavedWorkText;
        return;
    }
    // The song about to be replaced keeps its unsaved changes in its autosave.
    AutosaveIfChanged(e);
    const size_t count = e.Recoverable.size();
    for (size_t tried = 0; tried < count; ++tried) {
        const size_t k = (e.RecoverNext + tried) % count;
        const std::string& path = e.Recoverable[k];
        // Saved or taken away since the start: the next one.
        if (!ReadSong(String(path), e)) continue;
        e.RecoverNext = (k + 1) % count;
        SongLoaded(e, String::FromUtf8(FileNameOf(path)));
        e.StatusInfo = StatusWithName(kRecoveredText, e.SongName);
        return;
    }
    e.StatusInfo = kNoUnsavedWorkText;
}
