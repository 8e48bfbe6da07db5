// The in-tracker export: a SongRender of a copy of the song, run in slices.
#include "tracker/export.h"

#include <chrono>

#include "framework/files/files.h"
#include "tracker/keys.h"
#include "tracker/song_render.h"
#include "tracker/songfile.h"
#include "tracker/songs_folder.h"
#include "tracker/status_text.h"
#include "tracker/voice.h"

namespace {

// An update's share of the rendering: the 20 ms tick keeps room for the frame.
constexpr auto kSliceTime = std::chrono::milliseconds(8);
// Render updates between looks at the clock (each takes well under a millisecond).
constexpr long kUpdatesPerLook = 4;

const String kFailed = kExportFailedText;

void Finish(EngineState& e, bool ok) {
    ok = e.Export->Close() && ok;
    e.StatusInfo = ok ? StatusWithName(kExportedText, e.ExportName) : kFailed;
    e.Export.reset();
}

}  // namespace

void ExportCommand(EngineState& e) {
    if (!Shortcut(e, KEY_E, MOD_CONTROL) || e.Export) return;
    if (e.STATUS == 1) {
        e.StatusInfo = kStopFirstText;
        return;
    }
    switch (CheckSongName(e.Filename)) {
        case SongNameUse::kEmpty: e.StatusInfo = kEnterNameText; return;
        case SongNameUse::kInvalid: e.StatusInfo = kFailed; return;
        case SongNameUse::kReserved: e.StatusInfo = kNameReservedText; return;
        case SongNameUse::kSong: break;
    }
    MakeSongsFolder();
    const String name = ExportName(e.Filename);
    const std::string path = PathToFilePath(SongPath(name)).ToUtf8();
    // The song as its file would hold it: the render reads it as the renderer
    // reads the saved file, so both make the same bytes.
    auto render = std::make_shared<SongRender>();
    const std::string bytes = SongFileBytes(e);
    if (!render->Load(DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) ||
        !render->Start(path, 1, true)) {
        e.StatusInfo = kFailed;
        return;
    }
    PauseAll();
    e.Export = std::move(render);
    e.ExportName = name;
    e.StatusInfo = ExportProgressText(0);
}

bool ExportStep(EngineState& e) {
    if (!e.Export) return false;
    const auto end = std::chrono::steady_clock::now() + kSliceTime;
    bool ok = true;
    while (ok && !e.Export->Finished() && std::chrono::steady_clock::now() < end) {
        ok = e.Export->Run(kUpdatesPerLook);
    }
    if (!ok || e.Export->Finished()) {
        Finish(e, ok);
    } else {
        e.StatusInfo = ExportProgressText(static_cast<int>(e.Export->Done() * 100 / e.Export->Total()));
    }
    return true;
}
