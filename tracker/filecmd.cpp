// The file name field and the save and load commands.
#include "tracker/filecmd.h"

#include <string>

#include "framework/files/atomic_file.h"
#include "framework/files/files.h"
#include "framework/input/input.h"
#include "tracker/autosave.h"
#include "tracker/keys.h"
#include "tracker/screen.h"
#include "tracker/songfile.h"
#include "tracker/songs_folder.h"
#include "tracker/status_text.h"
#include "tracker/voice.h"

namespace {

constexpr int kNameWidth = 32;
const String kSaved = kSavedText;
const String kSaveFailed = kSaveFailedText;
const String kLoadFailed = kLoadFailedText;
const String kLoaded = kLoadedText;

// The previous version of the song goes to the backup, byte for byte, but only
// when it is a whole song: a damaged file must never replace a good backup. With
// nothing saved under the name yet, the backup holds the song being saved.
bool BackUp(const String& name) {
    std::string bytes;
    const FileRead got = ReadFileBounded(SongPath(name), kMaxSongBytes, bytes);
    if (got == FileRead::kMissing &&
        ReadFileBounded(SongPath(ScratchName(name)), kMaxSongBytes, bytes) != FileRead::kRead) {
        return false;
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!IsWholeSong(DecodeText(raw, bytes.size()).View())) return true;
    return ReplaceFile(SongPath(BackupName(name)), bytes);
}

}  // namespace

void FileNameField(EngineState& e) {
    // The load button overlaps the field's right end; a click there only loads.
    if (ToInputField(0, 441) && !BigButtonZone(387, 440, 7)) {
        e.FilenameInputOn = 1;
        e.FilenameBefore = e.Filename;  // Escape brings it back
    }
    if (e.FilenameInputOn != 1) return;
    HoldStandby(e);
    const int k = TypedChar(e);
    // Separators would lead out of the songs folder.
    if (e.Filename.Length() < kNameWidth && IsTextChar(k) && !IsSeparator(k)) {
        e.Filename = e.Filename + String::FromChar(k);
    }
    if (KeyPressed(e, KEY_ESCAPE)) {
        e.Filename = e.FilenameBefore;
        e.FilenameInputOn = 0;
        return;
    }
    if (KeyPressed(e, KEY_ENTER)) e.FilenameInputOn = 0;
    // Delete and Backspace each take the last character, once per press and once
    // per repeat of a held key (the host queues their characters with each).
    if ((k == CHAR_DELETE || k == CHAR_BACKSPACE) && !e.Filename.Empty()) {
        e.Filename = e.Filename.Slice(0, e.Filename.Length() - 1);
    }
}

String SaveSong(EngineState& e, const String& name) {
    // An empty name writes nothing at all (not even the scratch and backup files).
    switch (CheckSongName(name)) {
        case SongNameUse::kEmpty: return SaveFile(e, name);
        case SongNameUse::kInvalid: return kSaveFailed;
        // It would replace another song's side file, or be removed with it.
        case SongNameUse::kReserved: return kNameReservedText;
        case SongNameUse::kSong: break;
    }
    MakeSongsFolder();

    // The edited song goes to the scratch file and the version on disk to the
    // backup; then the scratch file is read back, so that memory holds what the
    // file keeps, and the song is written under its name. Every file is replaced
    // atomically, and the song in memory is never swapped for another on the way.
    if (SaveFile(e, ScratchName(name)) != kSaved) return kSaveFailed;
    if (!BackUp(name)) return kSaveFailed;
    LoadFile(e, ScratchName(name));
    return SaveFile(e, name);
}

String LoadSong(EngineState& e, const String& name) {
    if (!IsFileName(name)) return kLoadFailed;
    return LoadFile(e, name);
}

void SaveCommand(EngineState& e) {
    e.StatusInfo = SaveSong(e, e.Filename);
    if (e.StatusInfo == kSaved) SongSaved(e, e.Filename);
}

void LoadCommand(EngineState& e) {
    // The song about to be replaced keeps its unsaved changes in its autosave.
    AutosaveIfChanged(e);
    e.StatusInfo = LoadSong(e, e.Filename);
    if (e.StatusInfo == kLoaded) SongLoaded(e, e.Filename);
}

void PlayingFileCommands(EngineState& e) {
    if (KeyPressed(e, KEY_F11) || BigButtonZone(441, 440, 6)) {
        SaveCommand(e);
    } else if (KeyPressed(e, KEY_F12) || BigButtonZone(387, 440, 7)) {
        e.StatusInfo = kStopFirstText;
    }
}
