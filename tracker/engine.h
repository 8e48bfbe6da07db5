// The tracker application: one SoundEngine whose state every tracker file shares.
#pragma once

#include <memory>

#include "app/app.h"
#include "tracker/screen_changes.h"
#include "tracker/state.h"

class SoundEngine : public App, public EngineState {
public:
    SoundEngine() = default;
    // A second engine that no host runs: a headless render of a song.
    explicit SoundEngine(Detached detached) : App(detached) {}

    int OnCreate() override;
    int OnUpdate() override;
    int OnRender() override;
    // Closing ends the program at once, with the song's unsaved changes in its
    // autosave first.
    int OnClose() override;

    // The screen is built only when what it shows changed.
    bool ScreenChanged() override;
    // The title names the song and marks unsaved changes.
    String DocumentName() override;
    bool DocumentChanged() override;

private:
    // What the last frame was built from; none before the first.
    std::unique_ptr<ScreenInputs> shownScreen_;
};

// The start-up of OnCreate without what only a window needs (images, font, the
// update rate): the waveforms on the current audio device and the blank song.
void CreateHeadless(SoundEngine& e);
