// The property of a loaded song as it plays, whatever the file's bytes: every
// rate and level the tracker sends to the audio device is finite (rates never
// negative), and the tracks stay 8192 rows, over a few thousand updates with a
// frame drawn now and then. Shared by the fuzz target and the regression test.
#pragma once

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "app/app.h"
#include "framework/audio/audio.h"
#include "framework/audio/recording_audio.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_graphics.h"
#include "framework/input/input.h"
#include "tracker/engine.h"
#include "tracker/songfile.h"

namespace play_property {

// One engine, made once with recording devices (its images and waveforms come
// from data/ in the working directory); every song starts from the state it
// had after start-up.
class Player {
public:
    Player() {
        ResetAppModule();
        ResetGraphicsModule();
        SetAudioDevice(&audio_);
        SetGraphicsDevice(&graphics_);
        SetInputDevice(&input_);
        engine_ = std::make_unique<SoundEngine>();
        engine_->OnCreate();
        start_ = *engine_;
    }
    ~Player() {
        SetInputDevice(nullptr);
        SetGraphicsDevice(nullptr);
        SetAudioDevice(nullptr);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const SoundEngine& Engine() const { return *engine_; }

    // "" when the song at path keeps the property, else what broke.
    std::string Play(const std::string& bytes, const std::string& path, int updates = 3000) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        static_cast<EngineState&>(*engine_) = start_;
        LoadFileAt(*engine_, String(path));
        input_.KeyEvent(kEventKeyDown, KEY_F1);
        input_.KeyEvent(kEventKeyUp, KEY_F1);
        for (int update = 0; update < updates; ++update) {
            audio_.Clear();
            input_.BeginUpdate();
            engine_->OnUpdate();
            input_.EndUpdate();
            for (const RecordingAudio::Call& c : audio_.Calls()) {
                const bool rate = c.op == RecordingAudio::Op::Rate;
                if ((rate || c.op == RecordingAudio::Op::Volume) && !std::isfinite(c.value)) {
                    return (rate ? "a rate" : "a level") + std::string(" not finite");
                }
                if (rate && c.value < 0) return "a negative rate";
            }
            if (update % 25 == 0) {
                graphics_.Clear();
                graphics_.BeginRender();
                BeginRender();
                engine_->OnRender();
                EndRender();
                graphics_.EndRender();
            }
        }
        const PerChannel<String> EngineState::*families[] = {
            &EngineState::Track, &EngineState::VolumeTrack, &EngineState::InstTrack,
            &EngineState::OctaveTrack};
        for (auto f : families) {
            for (int n = 1; n <= kChannels; ++n) {
                if (((*engine_).*f)[n].Length() != kTrackLength) return "a track lost its length";
            }
        }
        return "";
    }

private:
    RecordingAudio audio_;
    RecordingGraphics graphics_;
    InputDevice input_;
    std::unique_ptr<SoundEngine> engine_;
    EngineState start_;
};

}  // namespace play_property
