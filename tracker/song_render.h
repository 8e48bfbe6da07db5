// A song rendered to a WAV file through the engine's own update step: a headless
// engine of its own on OpenAL Soft's loopback device, the song played from the
// top as the F1 key plays it, 20 ms of mix written per update. quadtracker-render
// runs it to the end at once; the tracker's export runs it a slice per window
// update. Both give the same bytes for the same song.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render_host.h"
#include "runtime/string.h"

class SoundEngine;

class SongRender {
public:
    // Makes the engine (waveforms from data/, the blank song) on devices of its
    // own, leaving the current devices as they were.
    SongRender();
    ~SongRender();
    SongRender(const SongRender&) = delete;
    SongRender& operator=(const SongRender&) = delete;

    // The song, as the decoded text of its file would load; false when the text is
    // no whole song.
    bool Load(const String& songText);
    // Channel 1 to 4 stays silent from the start, as if muted before playing.
    void Mute(int channel);

    // Runs the first update (the F1 key), after which the song is played loops
    // times through: from then on Total() is known, before anything is written.
    void Prepare(long loops);
    // Opens the output and writes the first update's sound; false when the file
    // cannot be created.
    bool Open(const std::string& path, bool replace);
    // Prepare and Open.
    bool Start(const std::string& path, long loops, bool replace);
    // The bytes of the whole WAV file.
    uint64_t FileBytes() const { return WavWriter::FileBytes(static_cast<uint64_t>(total_) * HeadlessHost::kFramesPerUpdate); }
    // The file being written until Close (a temporary one when replacing).
    const std::string& Writing() const { return wav_.Writing(); }
    // Renders up to `updates` more updates; false on a write error.
    bool Run(long updates);
    bool Finished() const { return done_ >= total_; }
    // Updates of the whole render for another number of loops (after Prepare).
    long TotalFor(long loops) const { return lead_ + loops * loop_; }
    long Done() const { return done_; }
    long Total() const { return total_; }
    // Completes the file; false when it could not be completed.
    bool Close();

private:
    // The update's mix, faded out when it is the song's last.
    bool Write();

    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<SoundEngine> engine_;
    WavWriter wav_;
    std::vector<int16_t> block_;
    long done_ = 0, total_ = 0;
    long lead_ = 0, loop_ = 0;  // updates before the first row, and of one pass
    bool ok_ = true;
};
