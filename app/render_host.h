// A host without a window: the application's updates driven one by one, each
// followed by 20 ms of sound mixed from the audio device's loopback output. The
// song renderer, the sound tests and the benchmarks all run the engine this way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "framework/input/input_device.h"

class gxtkAudio;

class HeadlessHost {
public:
    static constexpr int kFrequency = 48000;
    // Frames of one 20 ms update at kFrequency.
    static constexpr int kFramesPerUpdate = kFrequency / 50;

    // Creates the loopback audio device and an input device and makes both current.
    // The device is released with the host.
    HeadlessHost();
    // Makes the host's two devices the current ones again.
    void Bind();
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    InputDevice& Input() { return input_; }
    gxtkAudio* Audio() { return audio_; }

    // A key pressed and released before the next update: one hit, not held.
    void TapKey(int key);
    // One update as the window host runs it, between BeginUpdate and EndUpdate.
    void Update(App& app);
    // Mixes the next frames (interleaved stereo) from the audio device.
    void Mix(int16_t* out, int frames);
    // Update, then mix one update's frames, appended to out.
    void Step(App& app, std::vector<int16_t>& out);

private:
    InputDevice input_;
    gxtkAudio* audio_ = nullptr;
};

// Keeps the current audio and input devices and puts them back when it goes: a
// headless render inside the tracker borrows the module's devices for a while.
class DeviceScope {
public:
    DeviceScope();
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    gxtkAudio* audio_;
    InputDevice* input_;
};

// Scales frames of interleaved stereo down linearly, from as they are at the first
// to silence at the last: a render that ends mid-note ends without a click.
void FadeOut(int16_t* out, int frames);

// A 16-bit stereo PCM WAV file written as it grows; the header's sizes are
// filled in by Close.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False when the file cannot be created. With replace, the file is written
    // under a temporary name beside the path and renamed over it by a successful
    // Close: a failed or unfinished file never takes the name.
    bool Open(const std::string& path, int frequency, bool replace = false);
    // False on a write error.
    bool Write(const int16_t* samples, size_t frames);
    // False when the file could not be completed (a replacing writer then
    // removes its temporary file).
    bool Close();
    // The file being written: the temporary one when replacing; "" when closed.
    const std::string& Writing() const { return writing_; }

    // The sizes in the header are 32-bit: no file may hold more sound than this.
    static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;
    // The size of a file of that many stereo frames.
    static constexpr uint64_t FileBytes(uint64_t frames) { return 44 + 4 * frames; }

private:
    std::FILE* file_ = nullptr;
    std::string path_, temp_;  // temp_ is empty unless replacing
    std::string writing_;
    uint32_t data_bytes_ = 0;
    int frequency_ = 0;
    bool failed_ = false;
};
