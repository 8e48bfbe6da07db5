// libFuzzer target: any bytes keep the property of whole-file text decoding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/scratch_dir.h"
#include "tests/fuzz/text_property.h"

// Runs once before any input. It moves the working directory into a scratch folder, so the file
// "fuzz" that Check writes for every input lands there.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::current_path(fuzz::MakeScratchDir("textfuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = text_property::Check(std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "text property broken: %s\n", problem.c_str());
        // Aborting makes libFuzzer treat the input as a crash and keep it, after the printed
        // reason.
        std::abort();
    }
    return 0;
}
