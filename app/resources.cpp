// Finding the program's resources from the program's own location.
#include "app/resources.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Files every complete resource folder holds: a picture and a waveform, since
// the tracker needs both and the renderer needs the waveforms.
constexpr const char* kMarkers[] = {"Background.png", "ramp_64.wav"};

bool HoldsResources(const fs::path& folder) {
    std::error_code ec;
    for (const char* name : kMarkers) {
        if (!fs::is_regular_file(folder / name, ec)) return false;
    }
    return true;
}

}  // namespace

std::string ProgramFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return std::string();
    return self.parent_path().string();
}

std::vector<std::string> ResourceCandidates(const std::string& programFolder) {
    if (programFolder.empty()) return {};
    const fs::path dir(programFolder);
    // QT_INSTALLED_RESOURCES: share/quadtracker relative to bin/, as installed.
    return {(dir / "data").string(), (dir / QT_INSTALLED_RESOURCES).lexically_normal().string()};
}

std::string FindResources(const std::string& programFolder) {
    for (const std::string& candidate : ResourceCandidates(programFolder)) {
        if (!HoldsResources(candidate)) continue;
        std::error_code ec;
        const fs::path absolute = fs::canonical(candidate, ec);
        return ec ? candidate : absolute.string();
    }
    return std::string();
}
