// The headless host and the WAV writer of the song renderer.
#include "app/render_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "framework/audio/audio.h"
#include "framework/audio/audio_device.h"
#include "framework/files/atomic_file.h"
#include "framework/input/input.h"

// The loopback device is owned by the host and deleted in its destructor; Bind makes it and the
// input device current straight away.
HeadlessHost::HeadlessHost() : audio_(NewLoopbackAudio(kFrequency)) {
    Bind();
}

void HeadlessHost::Bind() {
    SetAudioDevice(audio_);
    SetInputDevice(&input_);
}

// Takes a copy of whatever devices are current now; the destructor puts them back unconditionally.
DeviceScope::DeviceScope() : audio_(GetAudioDevice()), input_(GetInputDevice()) {}

DeviceScope::~DeviceScope() {
    SetAudioDevice(audio_);
    SetInputDevice(input_);
}

HeadlessHost::~HeadlessHost() {
    // Each device is cleared only if it is still this host's, so devices already restored by a
    // DeviceScope or bound by another host stay current, whichever is destroyed first.
    if (GetInputDevice() == &input_) SetInputDevice(nullptr);
    if (GetAudioDevice() == audio_) SetAudioDevice(nullptr);
    // A render's device goes with it (its sources and buffers too): the tracker
    // may render many times in one run.
    delete audio_;
}

// Both events reach the input device before the next BeginUpdate, so the app sees a single press
// in one update.
void HeadlessHost::TapKey(int key) {
    input_.KeyEvent(kEventKeyDown, key);
    input_.KeyEvent(kEventKeyUp, key);
}

void HeadlessHost::Update(App& app) {
    input_.BeginUpdate();
    app.OnUpdate();
    input_.EndUpdate();
}

void HeadlessHost::Mix(int16_t* out, int frames) {
    RenderLoopback(audio_, out, frames);
}

// The update runs first, so notes it starts are heard in this slice. At 48000 Hz, 960 frames are
// appended, which is 1920 interleaved samples. data() is read only after the resize, which may
// have moved the buffer.
void HeadlessHost::Step(App& app, std::vector<int16_t>& out) {
    Update(app);
    const size_t at = out.size();
    out.resize(at + 2 * kFramesPerUpdate);
    Mix(out.data() + at, kFramesPerUpdate);
}

// Zero or one frame is simply silenced, which also keeps the division below from being by zero. A
// negative count fills nothing.
void FadeOut(int16_t* out, int frames) {
    if (frames < 2) {
        std::fill(out, out + 2 * std::max(frames, 0), int16_t{0});
        return;
    }
    for (int k = 0; k < frames; ++k) {
        const int32_t left = frames - 1 - k;  // of frames - 1
        for (int c = 0; c < 2; ++c) {
            int16_t& v = out[2 * k + c];
            // The gain is (frames-1-k)/(frames-1). With 3 frames the gains are 2/2, 1/2 and 0/2.
            v = static_cast<int16_t>(int32_t{v} * left / (frames - 1));
        }
    }
}

namespace {

// Writes the low byte first: 0x1234 is stored as 34 12.
void Put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

constexpr int kHeaderBytes = 44;

void FillHeader(unsigned char* h, int frequency, uint32_t dataBytes) {
    const uint32_t channels = 2, bytesPerSample = 2;
    std::copy_n("RIFF", 4, h);
    // The RIFF size counts everything after its own 8 bytes, which is 36 header bytes plus the
    // data.
    Put32(h + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // integer PCM
    Put16(h + 22, channels);
    Put32(h + 24, static_cast<uint32_t>(frequency));
    // The byte rate is frequency × 4; at 48000 Hz that is 192000. The block align below is 4 bytes
    // per stereo frame.
    Put32(h + 28, static_cast<uint32_t>(frequency) * channels * bytesPerSample);
    Put16(h + 32, channels * bytesPerSample);
    Put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, dataBytes);
}

}  // namespace

// A writer dropped without Close deletes a replacing writer's temporary file. A direct file is
// kept, with the zero sizes Open wrote.
WavWriter::~WavWriter() {
    if (!file_) return;
    std::fclose(file_);
    if (!temp_.empty()) std::remove(temp_.c_str());
}

// The temporary file is created beside path, so the rename in Close stays within one folder.
bool WavWriter::Open(const std::string& path, int frequency, bool replace) {
    path_ = path;
    temp_.clear();
    if (replace) {
        std::string temp;
        const int fd = CreateFileBeside(path, temp);
        if (fd < 0) return false;
        file_ = fdopen(fd, "wb");
        if (!file_) {
            close(fd);
            std::remove(temp.c_str());
            return false;
        }
        temp_ = temp;
    } else {
        file_ = std::fopen(path.c_str(), "wb");
    }
    if (!file_) return false;
    writing_ = temp_.empty() ? path_ : temp_;
    data_bytes_ = 0;
    failed_ = false;
    frequency_ = frequency;
    unsigned char header[kHeaderBytes];
    FillHeader(header, frequency, 0);
    // The header goes out with a data size of 0; Close rewrites it with the real sizes.
    failed_ = std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes;
    return !failed_;
}

bool WavWriter::Write(const int16_t* samples, size_t frames) {
    if (!file_ || failed_) return false;
    // Little-endian on disk whatever the machine.
    // More than the header can describe fails rather than wrap its sizes.
    if (frames > (kMaxDataBytes - data_bytes_) / 4) {
        failed_ = true;
        return false;
    }
    std::vector<unsigned char> bytes(frames * 4);
    // The cast keeps the two's-complement bits, so -1 is written as FF FF.
    for (size_t k = 0; k < frames * 2; ++k) Put16(&bytes[2 * k], static_cast<uint16_t>(samples[k]));
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    // failed_ is sticky: once it is set, every later Write returns false and Close neither patches
    // the header nor renames.
    data_bytes_ += static_cast<uint32_t>(bytes.size());
    return !failed_;
}

bool WavWriter::Close() {
    if (!file_) return false;
    unsigned char header[kHeaderBytes];
    FillHeader(header, frequency_, data_bytes_);
    if (!failed_) {
        // The header is patched only after a clean write. A failed fseek or fwrite marks the whole
        // file as failed.
        failed_ = std::fseek(file_, 0, SEEK_SET) != 0 ||
                  std::fwrite(header, 1, kHeaderBytes, file_) != kHeaderBytes;
    }
    if (std::fclose(file_) != 0) failed_ = true;
    // file_ is cleared even when fclose fails, so the destructor does nothing more and a second
    // Close returns false.
    file_ = nullptr;
    writing_.clear();
    if (!temp_.empty()) {
        if (!failed_ && std::rename(temp_.c_str(), path_.c_str()) != 0) failed_ = true;
        if (failed_) std::remove(temp_.c_str());
        temp_.clear();
    }
    return !failed_;
}
