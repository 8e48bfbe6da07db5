// Start-up of the tracker: resources and the blank song.
#include "tracker/engine.h"

#include <string>

#include "tracker/autosave.h"
#include "tracker/screen.h"
#include "tracker/voice.h"

namespace {

String Filled(char16_t c) {
    return String(std::u16string(kTrackLength, c));
}

}  // namespace

int SoundEngine::OnCreate() {
    // 1. images and font
    LoadScreenImages(*this);

    // 2. waveforms
    LoadWaveforms(*this);

    // The blank tracks. The blank is built once and shared, which gives the same
    // strings as 8192 appends without the copying. The edit history starts here.
    const String blankNotes = Filled(u'.');
    const String blankValues = Filled(u'0');
    for (int n = 1; n <= kChannels; ++n) {
        Track[n] = blankNotes;
        VolumeTrack[n] = blankValues;
        InstTrack[n] = blankValues;
        OctaveTrack[n] = blankValues;
    }
    SetUpdateRate(50);
    EDIT_CHANNEL = 1;
    Cursorpos = 1;
    Patterns.fill(0);
    StatusInfo = "Standby...";
    return 0;
}

int SoundEngine::OnClose() {
    AutosaveIfChanged(*this, AutosaveName(*this));
    FinishAutosaves();
    return App::OnClose();
}
