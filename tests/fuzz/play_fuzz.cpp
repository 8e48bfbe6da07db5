// libFuzzer target: any bytes loaded as a song and played for a few thousand
// updates, with a frame now and then, send only finite rates and levels and
// keep whole tracks. Runs in the build folder, whose data/ holds the waveforms
// and images.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/play_property.h"
#include "tests/fuzz/scratch_dir.h"

namespace {

play_property::Player* g_player = nullptr;
std::string g_song;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_song = (fuzz::MakeScratchDir("playfuzz") / "song").string();
    std::filesystem::current_path(QT_BINARY_DIR);
    g_player = new play_property::Player();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = g_player->Play(std::string(reinterpret_cast<const char*>(data), size), g_song);
    if (!problem.empty()) {
        std::fprintf(stderr, "play property broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
