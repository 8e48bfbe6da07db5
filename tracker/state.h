// The whole song and every editor and player variable, shared by all tracker code.
//
// Families of four are arrays indexed by channel 1 to 4 (entry 0 unused) so that
// code reads as the channel numbers do: Track[1] is channel 1's note track. The
// eight voice sounds are indexed 1 to 8 the same way.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/input/input_device.h"
#include "runtime/string.h"
#include "tracker/history.h"

class Image;
class Sound;
class SongRender;
struct AutosaveReport;

constexpr int kChannels = 4;
constexpr int kRowsPerPattern = 32;
constexpr int kPatterns = 256;
constexpr int kTrackLength = kRowsPerPattern * kPatterns;  // 8192
constexpr int kInstruments = 32;  // 0 to 31; the panel edits 1 to 31

template <typename T>
using PerChannel = std::array<T, kChannels + 1>;

// The song: everything its file holds.
struct Song {
    PerChannel<String> Track{}, VolumeTrack{}, InstTrack{}, OctaveTrack{};
    std::array<int, kPatterns> Patterns{};
    int Songlength = 32;
    float spd = 5.0f;
    std::array<int, 256> InsArrayData{};
    std::array<String, kInstruments> Descriptions{};
};

// True when both hold the same song. Tracks that share their text compare at once.
bool SongsMatch(const Song& a, const Song& b);

struct EngineState : Song {
    // Editor and player.
    int STATUS = 2;  // 0 editing, 1 playing, 2 standby
    String StatusInfo;
    int EDIT_CHANNEL = 0;
    int Cursorpos = 0;
    int pcount = 0;
    int ppos = 0;
    int i = 0;
    float Frame = 0;
    int WavInit = 1;
    String Filename;
    int FilenameInputOn = 0;
    String FilenameBefore;             // the name the open name field began with
    int InstDescriptionOn = 0;
    String DescriptionBefore;          // the text the open description field began with
    bool DescriptionUntouched = false; // shown until the first typed key replaces it
    int Press1 = 0, Press2 = 0;
    int SpinHeld = 0;  // updates the left button has been held, for spin-box repeats
    // The instrument Ctrl+C copied: its eight parameters and its description.
    bool HasInstrumentCopy = false;
    std::array<int, 8> InstrumentCopy{};
    String InstrumentCopyDescription;
    String CopyTrack, CopyVolumeTrack, CopyInstTrack, CopyOctaveTrack;
    String Lastgch;
    // The key this update took (empty when none waited), and whether a text field
    // has taken its character, which then is no note.
    KeyStroke Key;
    bool KeyInField = false;
    bool KeyReferenceOn = false;  // the key reference is shown over the pattern view
    EditHistory History;

    // The export running now (Ctrl+E), and the name of its file.
    std::shared_ptr<SongRender> Export;
    String ExportName;

    // Autosave (on in the tracker program; headless uses leave it off).
    bool Autosaving = false;
    String SongName;            // the name the song was last loaded or saved under
    int AutosaveClock = 0;      // updates since the last look for unsaved changes
    bool AutosaveRebase = true; // take the song as it stands at the end of this update
    Song AutosaveBaseline;      // the song as last read or written
    // The autosave file this song writes to, chosen at its first write, and the
    // song name it was chosen for.
    String AutosaveTarget, AutosaveFor;
    // Autosaves this run wrote or took back: the only ones it may replace or remove.
    std::set<String> OwnAutosaves;
    bool AutosaveFailShown = false;  // "Autosave Failed" was shown for this run of failures
    std::shared_ptr<AutosaveReport> AutosaveOutcome;  // what the writer made of this song's autosaves

    // The song as saved under its name, for the unsaved-changes mark. Unknown
    // (SavedSongKnown false) when nothing is saved under the name.
    Song SavedSong;
    bool SavedSongKnown = true;
    bool RebaseSaved = true;  // the next rebase takes the song as saved, too
    bool Unsaved = false;     // the song differs from its saved file

    // What start-up looked for and did not find: the data folder, or the font in
    // it (MissingDataFile); "" when all was there.
    std::string MissingDataFolder;
    bool MissingDataFile = false;

    // Autosaves of other runs, newest first (real paths), found at start, and
    // the one Ctrl+R takes next.
    std::vector<std::string> Recoverable;
    size_t RecoverNext = 0;

    // Voices. Index n (1 to 4) is channel n's voice; index 0 is the preview voice
    // that sounds typed notes while not playing (Decay[0] is the preview's envelope
    // position, and so on).
    PerChannel<float> PWM{}, Decay{}, Dec2Pitch{}, Arpcounter{}, fxval{};
    PerChannel<int> ArpSpd{};
    PerChannel<float> p{}, last_p{}, fine_p{}, Vib{};
    PerChannel<int> InstNo{}, LastInstNo{}, LastOct{};
    // oct[0] is the edit octave (the panel's "OCT:"); oct[n] the octave read on channel n.
    PerChannel<int> oct{2, 0, 0, 0, 0};
    PerChannel<float> volval{};
    PerChannel<float> CHOn{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    PerChannel<String> CHOff{};
    PerChannel<int> meter_H{};

    // Images (loaded by the screen; null when a file is missing).
    Image* FONT = nullptr;
    Image* Background = nullptr;
    Image* Button1 = nullptr;
    Image* Navrow = nullptr;
    Image* Vumeter = nullptr;

    // Sounds (loaded by the voice player; null when a file is missing). Zero is
    // always empty: the partner of the single-sound waveform pairs.
    Sound* Square = nullptr;
    Sound* Ramp = nullptr;
    Sound* Ramp2 = nullptr;
    Sound* Saw = nullptr;
    Sound* Noise = nullptr;
    Sound* Bass = nullptr;
    Sound* Zero = nullptr;
    Sound* CurrentWav = nullptr;
    Sound* CurrentWav2 = nullptr;
    std::array<Sound*, 9> Chanwav{};  // Chanwav[1] to Chanwav[8]
};
