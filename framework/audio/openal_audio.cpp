// The audio device over OpenAL (a real output device, or OpenAL Soft's loopback).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "framework/audio/audio_data.h"
#include "framework/audio/audio_device.h"
#include "framework/audio/openal_period.h"
#include "framework/audio/openal_resampler.h"
#include "framework/audio/recording_audio.h"
#include "runtime/error.h"

namespace {

// The loudest level a channel is given (volume digit F, 15/9). The waveforms'
// headroom is sized for it, so anything louder is held there rather than clipped.
constexpr float kMaxChannelGain = 15.0f / 9.0f;

// The live device mixes in periods of this many frames, this many at a time
// (about 16 ms of buffer), unless the user's own configuration sets the period.
constexpr int kPeriodFrames = 256;
constexpr int kPeriods = 3;

// Longest wait in Suspend for the fade-out to be mixed before the device pauses.
constexpr auto kLongestSuspendFade = std::chrono::milliseconds(200);

// A new play on a sounding channel hands the old sound to the channel's spare
// source, which fades it out over this long beside the new one: a loopback
// render mixes the fade as a slice of its own; a live device fades over one
// mixing period (kPeriodFrames unless the user's configuration sets another).
constexpr int kHandOffFadeMs = 5;  // 240 frames at 48 kHz

// A live device with nothing to be heard for this long pauses its mixing.
constexpr auto kIdleBeforePause = std::chrono::seconds(1);

// Buffers of discarded samples wait here until no source holds them. Each keeps
// the serial of the device that made it: buffer names are per device, so a
// flush must never delete a name that another device has handed out again.
struct Discarded {
    ALuint buffer;
    int device;
};

std::vector<Discarded>& DiscardedBuffers() {
    static std::vector<Discarded> buffers;
    return buffers;
}

// Serials of the devices that exist. The buffer of a sample that outlives its
// device went with that device and needs no deleting.
std::vector<int>& LiveDevices() {
    static std::vector<int> serials;
    return serials;
}

int NextDeviceSerial() {
    static int serial = 0;
    LiveDevices().push_back(++serial);
    return serial;
}

bool DeviceLives(int serial) {
    const auto& live = LiveDevices();
    return std::find(live.begin(), live.end(), serial) != live.end();
}

class OpenAlAudio;

// Devices still open. The program never releases its device, and OpenAL Soft
// reports every device left open when the library unloads, so the ones left are
// closed at exit. Never freed: exit handlers may run after static destructors.
std::vector<OpenAlAudio*>& OpenDevices() {
    static auto* devices = new std::vector<OpenAlAudio*>();
    return *devices;
}

void CloseOpenDevices();

// A JACK client that pauses is taken out of the server's graph, and every
// connection made to it goes (the library reconnects only the system outputs when
// it resumes). On JACK the device never pauses: it rests by mixing nothing, while
// the server runs its cycle anyway.
bool PausingDropsConnections(ALCdevice* device) {
    const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    return name && std::strncmp(name, "JACK", 4) == 0;
}

bool ValidChannel(int channel) {
    return channel >= 0 && channel < 33;
}

// What a channel fading out does once its fade has been mixed.
enum class Fade { None, Pause, Stop, Suspend };

struct gxtkChannel {
    ALuint source = 0;
    gxtkSample* sample = nullptr;
    int flags = 0;
    int state = 0;  // 0 stopped, 1 playing, 2 paused
    // The values last given to the channel (a new source starts at 1 and 1). The
    // tracker sets every voice's level and rate each tick; setting an unchanged
    // value still costs the audio layer a property update, so it is skipped.
    float gain = 1.0f;
    float pitch = 1.0f;
    // Pausing or stopping a source cuts its wave wherever it is, which clicks.
    // Instead the source keeps playing while its gain goes to 0 (the mixer ramps
    // a gain change over the next period it mixes), and is paused or stopped once
    // that period has been mixed. Meanwhile the channel's gain is only recorded.
    Fade fade = Fade::None;
    // A play on a sounding channel cuts nothing: the sounding source becomes the
    // spare and fades out while the spare, now the channel's source, plays the
    // new sound from its start. tail: the spare is fading one out.
    ALuint spare = 0;
    bool tail = false;
    // What had been mixed (Mixed()) when the source last started, and when the
    // pitch last changed, with the pitch it had before: the old sound fades at
    // the pitch it was heard at, not at the new note's, set just before the play.
    int64_t playedAt = -1;
    int64_t rateAt = -1;
    float heardPitch = 1.0f;
};

class OpenAlAudio : public gxtkAudio {
public:
    OpenAlAudio(ALCdevice* device, const ALCint* attributes, bool loopback = false)
        : device_(device), loopback_(loopback), serial_(NextDeviceSerial()) {
        if (!device_) {
            bbPrint("OpenAl error: alcOpenDevice failed");
            return;
        }
        static const bool registered = std::atexit(CloseOpenDevices) == 0;
        (void)registered;
        OpenDevices().push_back(this);
        context_ = alcCreateContext(device_, attributes);
        if (!context_) {
            bbPrint("OpenAl error: alcCreateContext failed");
            return;
        }
        if (!alcMakeContextCurrent(context_)) {
            bbPrint("OpenAl error: alcMakeContextCurrent failed");
            alcDestroyContext(context_);
            context_ = nullptr;
            return;
        }
        // Position only pans: there is no distance model.
        alDistanceModel(AL_NONE);
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &frequency_);
        resampler_ = BestResampler();
        if (!loopback_) {
            ALCint refresh = 0;
            alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
            if (refresh > 0) period_ = std::chrono::nanoseconds(1000000000LL / refresh);
            if (alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) {
                clock_ = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
            }
            if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") && !PausingDropsConnections(device_)) {
                pauseDevice_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
                resumeDevice_ =
                    reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
            }
        }
    }

    // The program keeps its device to the end; tools and tests release theirs.
    ~OpenAlAudio() override {
        auto& open = OpenDevices();
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        auto& live = LiveDevices();
        live.erase(std::remove(live.begin(), live.end(), serial_), live.end());
        if (context_ && MakeCurrent()) {
            for (auto& ch : channels_) {
                if (ch.source) alDeleteSources(1, &ch.source);
                if (ch.spare) alDeleteSources(1, &ch.spare);
            }
            auto& list = DiscardedBuffers();
            for (auto it = list.begin(); it != list.end();) {
                if (it->device == serial_) {
                    alDeleteBuffers(1, &it->buffer);
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
            alGetError();
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool Live() { return context_ && MakeCurrent(); }
    bool NoOutput() override { return !context_; }

    // The end of the process: the context and the device go (their sources and
    // buffers with them); the object stays, as callers may still hold it.
    void CloseAtExit() {
        if (context_) {
            if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }
    ALCdevice* Device() const { return device_; }
    bool Loopback() const { return loopback_; }

    // The playing channels fade out and pause; a live device then pauses as a whole
    // (its mixing stops) once the fade has been mixed.
    int Suspend() override {
        if (!Live()) return 0;
        for (auto& ch : channels_) {
            if (ch.state == 1 && ch.fade == Fade::None && SourceState(ch) == AL_PLAYING) FadeOut(ch, Fade::Suspend);
        }
        if (loopback_ || devicePaused_) return 0;
        const auto until = std::chrono::steady_clock::now() + kLongestSuspendFade;
        while (fading_ && !FadesMixed() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EndFades();
        if (pauseDevice_ && resumeDevice_) {
            pauseDevice_(device_);
            devicePaused_ = true;
        }
        return 0;
    }

    int Resume() override {
        if (!Live()) return 0;
        if (devicePaused_ && resumeDevice_) {
            resumeDevice_(device_);
            devicePaused_ = false;
            idlePaused_ = false;
        }
        for (auto& ch : channels_) {
            if (ch.state != 1) continue;
            if (ch.fade == Fade::Suspend) {
                CancelFade(ch);
            } else if (SourceState(ch) == AL_PAUSED) {
                alSourcePlay(ch.source);
            }
        }
        return 0;
    }

    gxtkSample* LoadSample(const String& path) override {
        Flush();
        AudioData data;
        if (!LoadAudioData(path, data)) {
            delete new gxtkSample();  // the sample made for the load is dropped
            return nullptr;
        }
        ALenum format = 0;
        if (data.format == 1 && data.channels == 1) format = AL_FORMAT_MONO8;
        if (data.format == 1 && data.channels == 2) format = AL_FORMAT_STEREO8;
        if (data.format == 2 && data.channels == 1) format = AL_FORMAT_MONO16;
        if (data.format == 2 && data.channels == 2) format = AL_FORMAT_STEREO16;
        ALuint buffer = 0;
        if (Live()) {
            alGenBuffers(1, &buffer);
            // An unknown format is refused by the audio layer: the sample then
            // has a buffer with nothing to play.
            if (format != 0 && data.length > 0) {
                const size_t bytes = static_cast<size_t>(data.length) * static_cast<size_t>(data.channels) *
                                     static_cast<size_t>(data.format);
                alBufferData(buffer, format, data.pcm.data(), static_cast<ALsizei>(bytes), data.hertz);
            }
            alGetError();
        }
        return new gxtkSample(buffer, serial_);
    }

    int PlaySample(gxtkSample* sample, int channel, int flags) override {
        Flush();
        if (!ValidChannel(channel)) return 0;
        gxtkChannel& ch = channels_[channel];
        if (Live()) {
            Source(ch);
            const int64_t mixed = Mixed();
            // A sound that was heard (a fading one too) fades out on the spare;
            // one started since the last mix was never heard and is simply replaced.
            if (SourceState(ch) == AL_PLAYING && (mixed < 0 || ch.playedAt != mixed)) {
                HandOff(ch, mixed);
            } else {
                alSourceStop(ch.source);
                if (ch.fade != Fade::None) CancelFade(ch);
            }
            alSourcei(ch.source, AL_BUFFER, sample ? static_cast<ALint>(sample->Buffer()) : 0);
            alSourcei(ch.source, AL_LOOPING, flags ? AL_TRUE : AL_FALSE);
            alSourcePlay(ch.source);
            ch.playedAt = mixed;
            alGetError();
        }
        ch.sample = sample;
        ch.flags = flags;
        ch.state = 1;
        WatchIdle();
        return 0;
    }

    int StopChannel(int channel) override {
        if (!ValidChannel(channel)) return 0;
        gxtkChannel& ch = channels_[channel];
        if (ch.state != 0) {
            if (Live() && ch.source) FadeOut(ch, Fade::Stop);
            ch.state = 0;
        }
        return 0;
    }

    int PauseChannel(int channel) override {
        if (!ValidChannel(channel)) return 0;
        gxtkChannel& ch = channels_[channel];
        if (ch.state != 1) return 0;
        if (Stopped(ch)) {
            ch.state = 0;
            return 0;
        }
        if (Live() && ch.source) FadeOut(ch, Fade::Pause);
        ch.state = 2;
        return 0;
    }

    // The wave goes on from where it paused. A channel still fading out comes back
    // up without stopping; one that paused comes in from the silence it faded to.
    int ResumeChannel(int channel) override {
        if (!ValidChannel(channel)) return 0;
        gxtkChannel& ch = channels_[channel];
        if (ch.state != 2) return 0;
        if (Live() && ch.source) {
            if (ch.fade == Fade::Pause) {
                CancelFade(ch);
            } else {
                alSourcePlay(ch.source);
            }
        }
        ch.state = 1;
        WatchIdle();
        return 0;
    }

    int ChannelState(int channel) override {
        if (!ValidChannel(channel)) return 0;
        gxtkChannel& ch = channels_[channel];
        if (ch.state == 1 && Stopped(ch)) ch.state = 0;
        return ch.state;
    }

    int SetVolume(int channel, float volume) override {
        if (!ValidChannel(channel)) return 0;
        gxtkChannel& ch = channels_[channel];
        if (!Live() || (ch.source && ch.gain == volume)) return 0;
        Source(ch);
        ch.gain = volume;
        if (ch.fade == Fade::None) alSourcef(ch.source, AL_GAIN, volume);
        WatchIdle();
        return 0;
    }

    int SetPan(int channel, float pan) override {
        if (!ValidChannel(channel)) return 0;
        if (Live()) alSource3f(Source(channels_[channel]), AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
        return 0;
    }

    int SetRate(int channel, float rate) override {
        if (!ValidChannel(channel)) return 0;
        gxtkChannel& ch = channels_[channel];
        if (!Live() || (ch.source && ch.pitch == rate)) return 0;
        alGetError();
        alSourcef(Source(ch), AL_PITCH, rate);
        // A rate the layer rejects leaves the old one.
        if (alGetError() == AL_NO_ERROR) {
            // Only a sounding channel is handed off (and asking a live device's
            // clock may wait for the mix in progress).
            if (ch.state == 1 || ch.fade != Fade::None) {
                const int64_t mixed = Mixed();
                if (mixed < 0 || ch.rateAt != mixed) ch.heardPitch = ch.pitch;
                ch.rateAt = mixed;
            } else {
                ch.rateAt = -1;
            }
            ch.pitch = rate;
        }
        return 0;
    }

    // Frames of a loopback render that a hand-off fade takes; 0 when no sound
    // is being handed off, so the render is mixed in one piece.
    int HandOffFrames() const { return handingOff_ ? std::max(1, frequency_ * kHandOffFadeMs / 1000) : 0; }

    // After a loopback render: every fade asked for before it has been mixed.
    void Rendered() {
        ++renders_;
        if (fading_) EndFades();
    }

private:
    bool MakeCurrent() {
        if (alcGetCurrentContext() != context_ && !alcMakeContextCurrent(context_)) return false;
        if (fading_ && !loopback_ && FadesMixed()) EndFades();
        WatchIdle();
        return true;
    }

    // Nothing can be heard: no channel plays at a level above 0 and no fade is
    // being mixed.
    bool Silent() const {
        if (fading_) return false;
        for (const auto& ch : channels_) {
            if (ch.state == 1 && ch.gain > 0) return false;
        }
        return true;
    }

    // An idle tracker (standby, voices silent) would keep the mixer waking every
    // period for nothing: a live device pauses after a second of silence and
    // resumes as soon as something is to be heard again.
    void WatchIdle() {
        if (loopback_ || devicePaused_ || !pauseDevice_ || !resumeDevice_) return;
        if (!Silent()) {
            silentSince_.reset();
            if (idlePaused_) {
                resumeDevice_(device_);
                idlePaused_ = false;
            }
            return;
        }
        if (idlePaused_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!silentSince_) {
            silentSince_ = now;
        } else if (now - *silentSince_ >= kIdleBeforePause) {
            pauseDevice_(device_);
            idlePaused_ = true;
        }
    }

    ALuint Source(gxtkChannel& ch) {
        if (!ch.source) ch.source = NewSource();
        return ch.source;
    }

    ALuint NewSource() {
        ALuint source = 0;
        alGenSources(1, &source);
        // Levels above 1 (volume digits A to F) are heard as such.
        alSourcef(source, AL_MAX_GAIN, kMaxChannelGain);
        if (resampler_ >= 0) alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, resampler_);
        return source;
    }

    // The device's clock: nanoseconds of sound mixed so far; 0 without the extension.
    ALCint64SOFT Clock() {
        ALCint64SOFT ns = 0;
        if (clock_) clock_(device_, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
        return ns;
    }

    void FadeOut(gxtkChannel& ch, Fade then) {
        if (ch.fade == Fade::None) alSourcef(ch.source, AL_GAIN, 0.0f);
        ch.fade = then;
        if (!loopback_ && (devicePaused_ || idlePaused_)) {
            EndFade(ch);  // nothing is mixed while the device is paused
            return;
        }
        if (!loopback_) {
            // The period being mixed now may have read the gain already: the fade
            // is over once two more periods have been mixed.
            fadeAsked_ = std::chrono::steady_clock::now();
            fadeClock_ = Clock();
        }
        fading_ = true;
    }

    // The sounding source goes on as the spare, its gain ramping to 0 over the
    // next mix; the spare becomes the channel's source with the channel's values.
    void HandOff(gxtkChannel& ch, int64_t mixed) {
        if (ch.tail) EndTail(ch);  // two hand-offs within one mix: the older one ends
        if (!ch.spare) ch.spare = NewSource();
        std::swap(ch.source, ch.spare);
        if (mixed >= 0 && ch.rateAt == mixed && ch.heardPitch != ch.pitch) {
            alSourcef(ch.spare, AL_PITCH, ch.heardPitch);
        }
        alSourcef(ch.spare, AL_GAIN, 0.0f);
        ch.fade = Fade::None;
        alSourcef(ch.source, AL_GAIN, ch.gain);
        alSourcef(ch.source, AL_PITCH, ch.pitch);
        ch.tail = true;
        if (!loopback_ && (devicePaused_ || idlePaused_)) {
            EndTail(ch);  // nothing is mixed while the device is paused
            return;
        }
        if (loopback_) {
            handingOff_ = true;
        } else {
            fadeAsked_ = std::chrono::steady_clock::now();
            fadeClock_ = Clock();
        }
        fading_ = true;
    }

    void EndTail(gxtkChannel& ch) {
        alSourceStop(ch.spare);
        // The buffer is let go at once: a discarded sample's buffer can then be deleted.
        alSourcei(ch.spare, AL_BUFFER, 0);
        ch.tail = false;
    }

    void CancelFade(gxtkChannel& ch) {
        ch.fade = Fade::None;
        alSourcef(ch.source, AL_GAIN, ch.gain);
    }

    bool FadesMixed() {
        const auto twoPeriods = 2 * period_;
        if (std::chrono::steady_clock::now() - fadeAsked_ < twoPeriods) return false;
        return !clock_ || Clock() - fadeClock_ >= twoPeriods.count();
    }

    void EndFade(gxtkChannel& ch) {
        if (ch.fade == Fade::Stop) {
            alSourceStop(ch.source);
        } else {
            alSourcePause(ch.source);
        }
        // The paused voice keeps the silence it faded to and ramps up from it
        // when played again; a stopped one starts afresh at the gain.
        CancelFade(ch);
    }

    void EndFades() {
        fading_ = false;
        handingOff_ = false;
        for (auto& ch : channels_) {
            if (ch.fade != Fade::None) EndFade(ch);
            if (ch.tail) EndTail(ch);
        }
    }

    // How much has been mixed: renders of a loopback device, the clock of a live
    // one; -1 when the device cannot tell.
    int64_t Mixed() {
        if (loopback_) return renders_;
        return clock_ ? static_cast<int64_t>(Clock()) : -1;
    }

    ALint SourceState(const gxtkChannel& ch) {
        ALint state = AL_INITIAL;
        if (ch.source) alGetSourcei(ch.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // A source that reached its end by itself (the sample did not loop).
    bool Stopped(const gxtkChannel& ch) { return Live() && ch.source && SourceState(ch) == AL_STOPPED; }

    void Flush() {
        auto& list = DiscardedBuffers();
        if (list.empty() || !Live()) return;
        for (auto& ch : channels_) {
            if (ch.state != 0 && Stopped(ch)) alSourcei(ch.source, AL_BUFFER, 0);
        }
        std::vector<Discarded> kept;
        for (Discarded d : list) {
            if (d.device == serial_) {
                alGetError();
                alDeleteBuffers(1, &d.buffer);
                if (alGetError() == AL_NO_ERROR) continue;
            }
            kept.push_back(d);
        }
        list.swap(kept);
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_;
    int serial_;
    gxtkChannel channels_[33];
    int resampler_ = -1;
    // Fades of a live device: one mixing period (as the device reports it), when
    // the last fade was asked for, and the device's clock then.
    std::chrono::nanoseconds period_{std::chrono::milliseconds(25)};
    std::chrono::steady_clock::time_point fadeAsked_;
    ALCint64SOFT fadeClock_ = 0;
    bool fading_ = false;
    bool handingOff_ = false;  // a loopback device's hand-off fades wait for the next render
    int64_t renders_ = 0;
    int frequency_ = 0;
    LPALCGETINTEGER64VSOFT clock_ = nullptr;
    LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
    bool devicePaused_ = false;
    bool idlePaused_ = false;  // paused by WatchIdle, not by Suspend
    std::optional<std::chrono::steady_clock::time_point> silentSince_;
};

void CloseOpenDevices() {
    auto& open = OpenDevices();
    for (OpenAlAudio* device : open) device->CloseAtExit();
    open.clear();
}

}  // namespace

gxtkSample::~gxtkSample() {
    Discard();
    bbPrint("Discarding sample");
}

void gxtkSample::Discard() {
    if (buffer_ && DeviceLives(device_)) DiscardedBuffers().push_back({buffer_, device_});
    buffer_ = 0;
}

int DiscardedBufferCount() {
    return static_cast<int>(DiscardedBuffers().size());
}

int gxtkAudio::PlayMusic(const String& path, int flags) {
    StopChannel(kMusicChannel);
    gxtkSample* sample = LoadSample(path);
    if (!sample) return -1;
    PlaySample(sample, kMusicChannel, flags);
    // Nothing else refers to the old music: its buffer is freed at a later flush.
    delete music_;
    music_ = sample;
    return 0;
}

gxtkAudio* NewOpenAlAudio() {
    // Asked for before the library first reads its configuration (once per run).
    static const bool shortPeriods = RequestShortPeriods(kPeriodFrames, kPeriods);
    ALCdevice* device = alcOpenDevice(nullptr);
    // Later libraries also take the period as a refresh rate; ours reads it from
    // the configuration above.
    ALCint frequency = 0;
    if (device) alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    const ALCint attributes[] = {ALC_REFRESH, (frequency + kPeriodFrames - 1) / kPeriodFrames, 0};
    return new OpenAlAudio(device, shortPeriods && frequency > 0 ? attributes : nullptr);
}

gxtkAudio* NewLoopbackAudio(int frequency) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return nullptr;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,            frequency,
                                 // The mix is the product: no limiter reshaping it.
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 0};
    return new OpenAlAudio(open(nullptr), attributes, true);
}

void RenderLoopback(gxtkAudio* device, int16_t* out, int frames) {
    // A recorder is mixed through the device it forwards to; any device that is
    // not a loopback one (a real output, a stand-alone recorder) gives silence.
    if (auto* rec = dynamic_cast<RecordingAudio*>(device)) {
        RenderLoopback(rec->Inner(), out, frames);
        return;
    }
    auto* al = dynamic_cast<OpenAlAudio*>(device);
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!al || !al->Loopback() || !render || !al->Live()) {
        std::fill(out, out + 2 * frames, int16_t{0});
        return;
    }
    // A sound handed off fades out over the first slice: the mixer ramps a gain
    // change over one render, so that slice is a render of its own.
    const int fade = al->HandOffFrames();
    if (fade > 0 && fade < frames) {
        render(al->Device(), out, fade);
        al->Rendered();
        out += 2 * fade;
        frames -= fade;
    }
    render(al->Device(), out, frames);
    if (frames > 0) al->Rendered();
}
