// The inputs kept in a folder under tests/fuzz/, sorted by name, with their bytes.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

// Reads the regular files directly inside QT_SOURCE_DIR/tests/fuzz/folder, without going into
// subfolders. Returns each file's name with its whole contents, read in binary.
inline std::vector<std::pair<std::string, std::string>> KeptInputs(const std::string& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::directory_iterator(std::string(QT_SOURCE_DIR) + "/tests/fuzz/" + folder)) {
        if (e.is_regular_file()) paths.push_back(e.path());
    }
    // directory_iterator gives no fixed order, so the sort keeps the input order the same on every
    // run.
    std::sort(paths.begin(), paths.end());
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        inputs.emplace_back(path.filename().string(),
                            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return inputs;
}

}  // namespace fuzz
