// Ogg Vorbis decoding within fixed bounds.
//
// stb_vorbis faults on some malformed streams (null pointers and wild frees on
// its error paths, lengths from the file taken as allocation sizes), so ReadOgg
// (audio_data.h) never runs it in the caller's process: a child process decodes
// with DecodeVorbis and hands the samples back through a pipe, and a child that
// crashes, overruns or takes too long gives an empty sound.
#pragma once

#include <cstddef>
#include <cstdint>

// The decoder's own memory: every allocation of stb_vorbis comes from an arena of
// this size, so no length read from a file can make it take more.
constexpr size_t kVorbisArenaBytes = 16u << 20;

// CPU seconds a decoding child may take before it is stopped, and the wall-clock
// seconds the caller waits for it at most.
constexpr int kVorbisCpuSeconds = 1;
constexpr int kVorbisWaitSeconds = 2;

struct VorbisStream {
    int channels = 0;
    int hertz = 0;
    size_t frames = 0;  // decoded frames; frames * channels samples in the output
};

// Decodes the whole stream into out (capacity samples of 16 bits, interleaved)
// using arena (kVorbisArenaBytes). False on a stream stb_vorbis refuses or one
// whose samples do not fit. This is stb_vorbis itself: run it only where a crash
// is contained (the decoding child, a fuzz target).
bool DecodeVorbis(const uint8_t* bytes, size_t count, char* arena, int16_t* out, size_t capacity,
                  VorbisStream& stream);
