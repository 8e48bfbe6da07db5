// Ogg Vorbis decoding within fixed bounds.
//
// stb_vorbis faults on some malformed streams (null pointers and wild frees on
// its error paths, lengths from the file taken as allocation sizes), so ReadOgg
// (audio_data.h) never runs it in the caller's process: a child process decodes
// with DecodeVorbis and hands the samples back through a pipe, and a child that
// crashes, overruns or takes more than its budget gives an empty sound.
#pragma once

#include <cstddef>
#include <cstdint>

// The decoder's own memory: every allocation of stb_vorbis comes from an arena of
// this size, so no length read from a file can make it take more.
constexpr size_t kVorbisArenaBytes = 16u << 20;

// The CPU seconds a decoding child may take for a file of that many bytes before
// it is stopped. Work, not the clock, is what is limited: on a busy machine a
// valid file decodes however long it waits for the processor, while a small file
// that sends the decoder spinning is stopped after a fraction of a second.
double VorbisCpuBudget(size_t bytes);
// The wall-clock seconds the caller waits for a child with that budget: a guard
// against a child that was stopped and never runs again, so it is generous.
double VorbisWaitSeconds(double cpuBudget);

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
