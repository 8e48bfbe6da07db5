// libFuzzer target: the Ogg Vorbis decoder as the decoding child runs it (within
// its arena and output bound), here in the fuzzer's own process so that its
// coverage guides the search. A crash here is a fault of stb_vorbis that the
// child contains; keep its input under tests/fuzz/sounds/ with the .ogg ending,
// where the regression test loads it through the child. Run with -fork=1
// -ignore_crashes=1 to collect them all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/audio/ogg_reader.h"

namespace {

// Smaller than a sound may take: a fuzzer's streams are short, and a run must
// stay quick.
constexpr size_t kSamples = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<char> arena(kVorbisArenaBytes);
    static std::vector<int16_t> out(kSamples);
    VorbisStream stream;
    if (DecodeVorbis(data, size, arena.data(), out.data(), out.size(), stream)) {
        if (stream.channels < 1 || stream.frames * static_cast<size_t>(stream.channels) > out.size()) {
            std::fprintf(stderr, "decoded more samples than there is room for\n");
            std::abort();
        }
    }
    return 0;
}
