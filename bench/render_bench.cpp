// The renderer's speed: one update of a song with four busy channels plus 20 ms
// mixed by OpenAL Soft's loopback device, beside bare loopback loops that mix the
// same length with the same resampler: the very voices of that song (its calls
// recorded first and replayed straight on OpenAL, the baseline), and eight voices
// at fixed rates. Run from the build folder (data/). The "realtime" counter is how
// many times faster than real time a run is.
#include <benchmark/benchmark.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/render_host.h"
#include "bench/busy_song.h"
#include "framework/audio/audio.h"
#include "framework/audio/audio_data.h"
#include "framework/audio/openal_resampler.h"
#include "framework/audio/recording_audio.h"
#include "framework/input/keycodes.h"
#include "tracker/engine.h"

namespace {

constexpr int kFrames = HeadlessHost::kFramesPerUpdate;
constexpr double kUpdateSeconds = 0.02;

void RealTime(benchmark::State& state) {
    state.counters["realtime"] =
        benchmark::Counter(kUpdateSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RenderBusySong(benchmark::State& state) {
    HeadlessHost host;
    ResetAppModule();
    auto e = std::make_unique<SoundEngine>();
    e->OnCreate();
    if (!e->Ramp) {
        state.SkipWithError("waveforms missing: run from the build folder");
        return;
    }
    MakeBusySong(*e, 5);
    host.TapKey(KEY_F1);
    std::vector<int16_t> out(2 * kFrames);
    for (auto _ : state) {
        host.Update(*e);
        host.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    RealTime(state);
}
BENCHMARK(BM_RenderBusySong)->Iterations(5000);

// A loopback device and context of OpenAL Soft with the attributes of the
// program's loopback device, so that both mix alike.
struct RawLoopback {
    RawLoopback() {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !render) return;
        device = open(nullptr);
        const ALCint attrs[] = {ALC_FREQUENCY, 48000, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                ALC_HRTF_SOFT, ALC_FALSE, 0};
        previous = alcGetCurrentContext();
        context = alcCreateContext(device, attrs);
        alcMakeContextCurrent(context);
        alDistanceModel(AL_NONE);
        resampler = BestResampler();
    }
    ~RawLoopback() {
        alcMakeContextCurrent(previous);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
    // A source as the program's device makes one.
    ALuint Source() const {
        ALuint source = 0;
        alGenSources(1, &source);
        if (resampler >= 0) alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, resampler);
        alSourcef(source, AL_MAX_GAIN, 15.0f / 9.0f);
        return source;
    }
    LPALCRENDERSAMPLESSOFT render = nullptr;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALCcontext* previous = nullptr;
    int resampler = -1;
};

// The busy song's audio calls of each of its first updates, as the tracker makes them.
std::vector<std::vector<RecordingAudio::Call>> RecordBusySong(int updates) {
    HeadlessHost host;
    RecordingAudio recorder;
    SetAudioDevice(&recorder);
    ResetAppModule();
    auto e = std::make_unique<SoundEngine>();
    e->OnCreate();
    std::vector<std::vector<RecordingAudio::Call>> ticks;
    if (!e->Ramp) return ticks;
    MakeBusySong(*e, 5);
    host.TapKey(KEY_F1);
    recorder.Clear();
    for (int k = 0; k < updates; ++k) {
        host.Update(*e);
        ticks.push_back(recorder.Calls());
        recorder.Clear();
    }
    SetAudioDevice(host.Audio());
    return ticks;
}

// The baseline: the busy song's recorded calls replayed straight on OpenAL, one
// update's calls and 960 frames per step; a stop or pause cuts at once.
void BM_BareLoopbackReplay(benchmark::State& state) {
    const auto ticks = RecordBusySong(static_cast<int>(state.max_iterations));
    RawLoopback al;
    if (ticks.empty() || !al.device) {
        state.SkipWithError("waveforms or ALC_SOFT_loopback missing");
        return;
    }
    std::vector<ALuint> sources(13);
    for (ALuint& s : sources) s = al.Source();
    std::vector<std::pair<const gxtkSample*, ALuint>> buffers;
    auto bufferOf = [&](const gxtkSample* sample) {
        for (const auto& b : buffers) {
            if (b.first == sample) return b.second;
        }
        AudioData data;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (LoadAudioData(String(RecordingAudio::PathOf(sample)), data)) {
            alBufferData(buffer, AL_FORMAT_MONO16, data.pcm.data(), static_cast<ALsizei>(data.pcm.size()),
                         data.hertz);
        }
        buffers.emplace_back(sample, buffer);
        return buffer;
    };
    for (const auto& tick : ticks) {
        for (const auto& c : tick) {
            if (c.op == RecordingAudio::Op::Play) bufferOf(c.sample);
        }
    }
    std::vector<int16_t> out(2 * kFrames);
    size_t step = 0;
    for (auto _ : state) {
        for (const auto& c : ticks[step++ % ticks.size()]) {
            if (c.channel < 0 || c.channel >= static_cast<int>(sources.size())) continue;
            const ALuint source = sources[static_cast<size_t>(c.channel)];
            ALint playing = 0;
            switch (c.op) {
                case RecordingAudio::Op::Play:
                    alSourceStop(source);
                    alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferOf(c.sample)));
                    alSourcei(source, AL_LOOPING, c.flags ? AL_TRUE : AL_FALSE);
                    alSourcePlay(source);
                    break;
                case RecordingAudio::Op::Stop: alSourceStop(source); break;
                case RecordingAudio::Op::Pause: alSourcePause(source); break;
                case RecordingAudio::Op::ResumeChannel:
                    alGetSourcei(source, AL_SOURCE_STATE, &playing);
                    if (playing == AL_PAUSED) alSourcePlay(source);
                    break;
                case RecordingAudio::Op::Volume: alSourcef(source, AL_GAIN, c.value); break;
                case RecordingAudio::Op::Rate: alSourcef(source, AL_PITCH, c.value); break;
                default: break;
            }
        }
        al.render(al.device, out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    RealTime(state);
    alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (const auto& b : buffers) alDeleteBuffers(1, &b.second);
}
BENCHMARK(BM_BareLoopbackReplay)->Iterations(5000);

// OpenAL Soft alone: eight sources looping 64-sample cycles at rates across the
// tracker's usual range, mixed 960 frames at a time with the resampler the
// program's voices use. state.range(0): 0 sets nothing between mixes, 1 moves
// every rate and gain each step as the tracker does, 2 sets them each step to the
// values they already have.
void BM_BareLoopbackEightVoices(benchmark::State& state) {
    RawLoopback al;
    if (!al.device) {
        state.SkipWithError("no ALC_SOFT_loopback");
        return;
    }

    std::vector<int16_t> cycle(64);
    for (int k = 0; k < 64; ++k) cycle[static_cast<size_t>(k)] = static_cast<int16_t>(8000 - 250 * k);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, cycle.data(), 128, 16744);
    ALuint sources[8];
    for (ALuint& s : sources) s = al.Source();
    for (int k = 0; k < 8; ++k) {
        alSourcei(sources[k], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(sources[k], AL_LOOPING, AL_TRUE);
        alSourcef(sources[k], AL_PITCH, std::pow(1.0594631f, static_cast<float>(k * 3 - 12)));
        alSourcePlay(sources[k]);
    }
    std::vector<int16_t> out(2 * kFrames);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const int moved = state.range(0) == 1 ? step : 0;
        for (int k = 0; state.range(0) != 0 && k < 8; ++k) {
            alSourcef(sources[k], AL_PITCH, std::pow(1.0594631f, static_cast<float>((k * 3 + moved) % 24 - 12)));
            alSourcef(sources[k], AL_GAIN, 0.5f + 0.5f * static_cast<float>((moved + k) % 8) / 8.0f);
        }
        al.render(al.device, out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    RealTime(state);
    alDeleteSources(8, sources);
    alDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_BareLoopbackEightVoices)->Arg(0)->Arg(1)->Arg(2)->Iterations(5000);

}  // namespace

BENCHMARK_MAIN();
