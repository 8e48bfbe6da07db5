// libFuzzer target: any bytes as a WAV file and as an Ogg Vorbis file load as no
// sound or as a well-formed one, without harm to this process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/scratch_dir.h"
#include "tests/fuzz/sound_property.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::current_path(fuzz::MakeScratchDir("soundfuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = sound_property::Check(std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "sound file property broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
