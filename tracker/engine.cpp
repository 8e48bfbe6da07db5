// Start-up of the tracker: resources and the blank song.
#include "tracker/engine.h"

#include <string>

#include <cstdio>

#include "tracker/autosave.h"
#include "tracker/recovery.h"
#include "tracker/screen.h"
#include "tracker/startup.h"
#include "tracker/voice.h"

namespace {

String Filled(char16_t c) {
    return String(std::u16string(kTrackLength, c));
}

}  // namespace

int SoundEngine::OnCreate() {
    CheckDataFolder(*this);
    LoadScreenImages(*this);
    CreateHeadless(*this);
    if (Autosaving) OfferUnsavedWork(*this);
    ReportStartProblems(*this);
    SetUpdateRate(50);
    return 0;
}

void CreateHeadless(SoundEngine& e) {
    LoadWaveforms(e);
    // The blank tracks. The blank is built once and shared, which gives the same
    // strings as 8192 appends without the copying. The edit history starts here.
    const String blankNotes = Filled(u'.');
    const String blankValues = Filled(u'0');
    for (int n = 1; n <= kChannels; ++n) {
        e.Track[n] = blankNotes;
        e.VolumeTrack[n] = blankValues;
        e.InstTrack[n] = blankValues;
        e.OctaveTrack[n] = blankValues;
    }
    e.EDIT_CHANNEL = 1;
    e.Cursorpos = 1;
    e.Patterns.fill(0);
    e.StatusInfo = "Standby...";
}

String SoundEngine::DocumentName() {
    return SongTitle(*this);
}

bool SoundEngine::DocumentChanged() {
    return SongChanged(*this);
}

int SoundEngine::OnClose() {
    AutosaveIfChanged(*this);
    FinishAutosaves();
    if (AutosaveLost(*this)) std::fprintf(stderr, "quadtracker: closing with unsaved changes that could not be written\n");
    return App::OnClose();
}
