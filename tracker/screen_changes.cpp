// The screen's inputs, taken after each frame and compared before the next.
#include "tracker/screen_changes.h"

#include <algorithm>

#include "tracker/engine.h"
#include "tracker/screen.h"

namespace {

bool SameTracks(const PerChannel<String>& a, const PerChannel<String>& b) {
    for (size_t n = 1; n <= kChannels; ++n) {
        if (!a[n].SharesWith(b[n])) return false;
    }
    return true;
}

}  // namespace

bool ScreenInputs::operator==(const ScreenInputs& o) const {
    return values == o.values && params == o.params && patterns == o.patterns &&
           CHOn == o.CHOn && meter_H == o.meter_H && status == o.status &&
           filename == o.filename && description == o.description && SameTracks(Track, o.Track) &&
           SameTracks(VolumeTrack, o.VolumeTrack) && SameTracks(InstTrack, o.InstTrack) &&
           SameTracks(OctaveTrack, o.OctaveTrack);
}

ScreenInputs ScreenInputsOf(const EngineState& e) {
    ScreenInputs s;
    s.values = {e.STATUS,  e.EDIT_CHANNEL, e.Cursorpos,  e.pcount,
                e.ppos,    e.i,            e.WavInit,    e.oct[0],
                e.Songlength, static_cast<int>(e.spd), e.FilenameInputOn, e.InstDescriptionOn,
                e.DescriptionUntouched ? 1 : 0, e.KeyReferenceOn ? 1 : 0, e.Unsaved ? 1 : 0};
    // WavInit is clamped to a valid instrument so the read stays inside InsArrayData even when the
    // number is out of range. Each instrument holds 8 entries, so WavInit 3 reads entries 24 to
    // 31.
    const size_t inst = static_cast<size_t>(std::clamp(e.WavInit, 0, kInstruments - 1));
    for (size_t j = 0; j < s.params.size(); ++j) s.params[j] = e.InsArrayData[8 * inst + j];
    // The position list starts at pcount. A position outside the pattern table stores -1, so the
    // list's blank lines also count as inputs.
    for (size_t r = 0; r < s.patterns.size(); ++r) {
        const int position = e.pcount + static_cast<int>(r);
        s.patterns[r] = position >= 0 && position < kPatterns
                            ? e.Patterns[static_cast<size_t>(position)]
                            : -1;
    }
    s.CHOn = e.CHOn;
    s.meter_H = e.meter_H;
    s.status = e.StatusInfo;
    s.filename = e.Filename;
    // The description is taken as the screen displays it, so only a visible change in it calls for
    // a redraw.
    s.description = DescriptionShown(e);
    s.Track = e.Track;
    s.VolumeTrack = e.VolumeTrack;
    s.InstTrack = e.InstTrack;
    s.OctaveTrack = e.OctaveTrack;
    return s;
}

// Frames keep changing while playing (STATUS 1), during an export, or while any channel's meter is
// above 1.
bool ScreenMoving(const EngineState& e) {
    if (e.STATUS == 1 || e.Export) return true;
    for (int n = 1; n <= kChannels; ++n) {
        if (e.meter_H[static_cast<size_t>(n)] > 1) return true;
    }
    return false;
}

// When no frame has been built yet there is nothing to compare against, so the screen counts as
// changed.
bool SoundEngine::ScreenChanged() {
    return !shownScreen_ || ScreenMoving(*this) || !(ScreenInputsOf(*this) == *shownScreen_);
}
