// The headless render of a song, shared by quadtracker-render and the export.
#include "tracker/song_render.h"

#include "framework/input/keycodes.h"
#include "tracker/engine.h"
#include "tracker/songfile.h"

SongRender::SongRender() {
    DeviceScope scope;
    host_ = std::make_unique<HeadlessHost>();  // binds its devices
    engine_ = std::make_unique<SoundEngine>(App::Detached{});
    CreateHeadless(*engine_);
    block_.reserve(2 * HeadlessHost::kFramesPerUpdate);
}

SongRender::~SongRender() {
    // The engine's sounds belong to the host's device: the engine goes first.
    engine_.reset();
}

bool SongRender::Load(const String& songText) {
    return LoadSongText(*engine_, songText) == String("File Loaded...");
}

void SongRender::Mute(int channel) {
    if (channel >= 1 && channel <= kChannels) engine_->CHOn[static_cast<size_t>(channel)] = 0.0f;
}

bool SongRender::Start(const std::string& path, long loops, bool replace) {
    Prepare(loops);
    return Open(path, replace);
}

void SongRender::Prepare(long loops) {
    DeviceScope scope;
    host_->Bind();
    host_->TapKey(KEY_F1);
    block_.clear();
    host_->Step(*engine_, block_);
    // Counted from what the first update leaves: the panel has brought the speed
    // and the length into their ranges by then.
    const long spd = static_cast<long>(engine_->spd);
    const long positions = engine_->Songlength / kRowsPerPattern;
    lead_ = spd;
    loop_ = positions * kRowsPerPattern * spd;
    total_ = TotalFor(loops);
    done_ = 1;
}

bool SongRender::Open(const std::string& path, bool replace) {
    return wav_.Open(path, HeadlessHost::kFrequency, replace) && Write();
}

bool SongRender::Run(long updates) {
    DeviceScope scope;
    host_->Bind();
    for (long k = 0; ok_ && k < updates && !Finished(); ++k) {
        block_.clear();
        host_->Step(*engine_, block_);
        ++done_;
        Write();
    }
    return ok_;
}

bool SongRender::Write() {
    // The song is cut wherever its last update leaves it: that update fades out.
    if (done_ == total_) FadeOut(block_.data(), HeadlessHost::kFramesPerUpdate);
    ok_ = ok_ && wav_.Write(block_.data(), HeadlessHost::kFramesPerUpdate);
    return ok_;
}

bool SongRender::Close() {
    return wav_.Close() && ok_;
}
