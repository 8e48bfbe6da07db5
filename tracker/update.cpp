// One update of the tracker: the steps of every mode, the editor block while not
// playing, and the playing tick while playing.
#include "tracker/autosave.h"
#include "tracker/editor.h"
#include "tracker/export.h"
#include "tracker/engine.h"
#include "tracker/filecmd.h"
#include "tracker/key_reference.h"
#include "tracker/keys.h"
#include "tracker/panel.h"
#include "tracker/recovery.h"
#include "tracker/sequencer.h"

int SoundEngine::OnUpdate() {
    // While an export runs it takes the whole update: the song and the editor
    // rest until it is done.
    // Keys wait meanwhile.
    if (ExportStep(*this)) return 0;
    TakeKey(*this);
    KeyReferenceStep(*this);
    MuteToggles(*this);
    StopEditStep(*this);
    UndoButton(*this);
    PlayStep(*this);
    if (STATUS == 0 || STATUS == 2) {
        EditorCommands(*this);
        PreviewTick(*this);
    } else if (STATUS == 1) {
        PlayingFileCommands(*this);
        ExportCommand(*this);
        RecoverCommand(*this);
    }
    // The panel runs in every mode; it also makes ppos follow the current position.
    PanelStep(*this);
    // The editor block can only put STATUS at 2, so this never follows it.
    if (STATUS == 1) PlayingTick(*this);
    AutosaveStep(*this);
    return 0;
}
