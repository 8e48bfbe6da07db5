// Editor commands: the key and button commands of one update and the note, volume,
// copy and paste entries of the editor block.
#include "tracker/editor.h"

#include <string_view>

#include "framework/input/input.h"
#include "tracker/codec.h"
#include "tracker/export.h"
#include "tracker/filecmd.h"
#include "tracker/history.h"
#include "tracker/keys.h"
#include "tracker/panel.h"
#include "tracker/pattern_click.h"
#include "tracker/recovery.h"
#include "tracker/screen.h"
#include "tracker/voice.h"

namespace {

// Updates a key must be held before the cursor repeats: 12 updates, 240 ms.
constexpr int kRepeatDelay = 12;
constexpr int kLastPosition = kPatterns - 1;

// A key command tests its key first and its button only when the key was not hit.
bool Command(const EngineState& e, int key, int x, int y, int code) {
    return KeyPressed(e, key) || BigButtonZone(x, y, code) != 0;
}

// Replaces one row of a track. Rows outside the track are left alone and a cell is
// always one character, so every track keeps one character per row.
void SetRow(String& track, int row, const String& cell) {
    if (row < 0 || row >= track.Length() || cell.Length() != 1) return;
    track = ChangeTrack(track, row + 1, cell);
}

int CursorRow(const EngineState& e) {
    return e.ppos + e.Cursorpos - 1;
}

void ColumnKeys(EngineState& e) {
    if (KeyPressed(e, KEY_TAB)) {
        e.EDIT_CHANNEL += 2;
        PauseAll();
    }
    if (KeyPressed(e, KEY_RIGHT)) {
        e.EDIT_CHANNEL += 1;
        PauseAll();
    }
    if (KeyPressed(e, KEY_LEFT)) {
        e.EDIT_CHANNEL -= 1;
        PauseAll();
    }
    // Not modulo: Tab from column 7 or 8 lands on column 1.
    if (e.EDIT_CHANNEL < 1) {
        e.EDIT_CHANNEL = 8;
    } else if (e.EDIT_CHANNEL > 8) {
        e.EDIT_CHANNEL = 1;
    }
}

void PositionKeys(EngineState& e) {
    if (KeyPressed(e, KEY_PAGEUP) && e.pcount > 0) {
        e.pcount -= 1;
        e.ppos = e.Patterns[static_cast<size_t>(e.pcount)] * kRowsPerPattern;
    }
    // The order table has 256 entries; paging past its last one would read beyond it.
    if (KeyPressed(e, KEY_PAGEDOWN) && e.pcount < kLastPosition) {
        e.pcount += 1;
        e.ppos = e.Patterns[static_cast<size_t>(e.pcount)] * kRowsPerPattern;
    }
}

void CursorKeys(EngineState& e) {
    if (KeyDown(KEY_UP)) {
        if (++e.Press1 > kRepeatDelay) e.Cursorpos -= 1;
    } else {
        e.Press1 = 0;
    }
    if (KeyDown(KEY_DOWN)) {
        if (++e.Press2 > kRepeatDelay) e.Cursorpos += 1;
    } else {
        e.Press2 = 0;
    }
    if (KeyPressed(e, KEY_UP)) e.Cursorpos -= 1;
    if (KeyPressed(e, KEY_DOWN)) e.Cursorpos += 1;
    if (e.Cursorpos > kRowsPerPattern) {
        e.Cursorpos = 1;
    } else if (e.Cursorpos < 1) {
        e.Cursorpos = kRowsPerPattern;
    }
}

void VolumeEntry(EngineState& e) {
    if (e.STATUS != 0 || e.FilenameInputOn != 0 || e.InstDescriptionOn != 0) return;
    const int k = VolumeKey(e);
    if (e.EDIT_CHANNEL % 2 != 0 || k == 0) return;
    const int ch = ColumnChannel(e.EDIT_CHANNEL);
    TrackEdit edit(e);
    SetRow(e.VolumeTrack[ch], CursorRow(e), String::FromChar(k).ToUpper());
    // Wrapped back to row 1 by the cursor step of the next update.
    e.Cursorpos += 1;
}

void Copy(EngineState& e) {
    const int ch = ColumnChannel(e.EDIT_CHANNEL);
    const int end = e.ppos + kRowsPerPattern;
    e.CopyTrack = e.Track[ch].Slice(e.ppos, end);
    e.CopyVolumeTrack = e.VolumeTrack[ch].Slice(e.ppos, end);
    e.CopyInstTrack = e.InstTrack[ch].Slice(e.ppos, end);
    e.CopyOctaveTrack = e.OctaveTrack[ch].Slice(e.ppos, end);
}

void Paste(EngineState& e) {
    // Before the first copy the buffers are empty; pasting them would remove rows.
    if (e.CopyTrack.Empty()) return;
    const int ch = ColumnChannel(e.EDIT_CHANNEL);
    const String* buffers[] = {&e.CopyTrack, &e.CopyVolumeTrack, &e.CopyInstTrack,
                               &e.CopyOctaveTrack};
    String* tracks[] = {&e.Track[ch], &e.VolumeTrack[ch], &e.InstTrack[ch], &e.OctaveTrack[ch]};
    TrackEdit edit(e);  // the whole paste is one step
    for (int kind = 0; kind < 4; ++kind) {
        // Row by row as one new string per track, not one per row.
        std::u16string text(tracks[kind]->View());
        const std::u16string_view rows = buffers[kind]->View();
        for (size_t j = 0; j < kRowsPerPattern && j < rows.size(); ++j) {
            const size_t row = static_cast<size_t>(e.ppos) + j;
            if (row < text.size()) text[row] = rows[j];
        }
        *tracks[kind] = String(std::move(text));
    }
}

void NoteEntry(EngineState& e) {
    // While a text field is open every key is the field's, dead keys included.
    if (e.FilenameInputOn != 0 || e.InstDescriptionOn != 0) return;
    const int k = NoteKey(e);
    if (e.EDIT_CHANNEL % 2 == 0 || k == 0) return;
    const String t = String::FromChar(k);
    const bool mark = (k == '#' || k == '+' || k == '.');
    if (!mark) e.Lastgch = t;
    const int ch = ColumnChannel(e.EDIT_CHANNEL);
    if (e.STATUS == 0) {
        const int row = CursorRow(e);
        TrackEdit edit(e);
        SetRow(e.Track[ch], row, t);
        if (mark) {
            // Playback keeps the previous instrument for marks: their cells hold 0.
            SetRow(e.InstTrack[ch], row, "0");
            SetRow(e.OctaveTrack[ch], row, "0");
        } else {
            SetRow(e.InstTrack[ch], row, Int2InstChar(e.WavInit));
            SetRow(e.OctaveTrack[ch], row, String(e.oct[0]));
            if (e.VolumeTrack[ch].Slice(row, row + 1) == "0") SetRow(e.VolumeTrack[ch], row, "8");
            e.Arpcounter[0] = 0;
            e.Decay[0] = 0;
        }
        e.Cursorpos += 1;
    } else if (e.STATUS == 2) {
        e.Arpcounter[0] = 0;
        e.Decay[0] = 0;
    }
    PlayInst(e.CurrentWav, PlayTrack(t, 0) + 12 * e.oct[0] - 24, ch, 1.0f, 1, e.CurrentWav2,
             e.PWM[0], 1, 0.0f, e.oct[0]);
}

struct MuteControl {
    int key;
    int x;
    int code;
};
constexpr MuteControl kMutes[kChannels + 1] = {
    {0, 0, 0}, {KEY_F5, 44, 7}, {KEY_F6, 110, 8}, {KEY_F7, 176, 9}, {KEY_F8, 242, 10}};

}  // namespace

void MuteToggles(EngineState& e) {
    for (int n = 1; n <= kChannels; ++n) {
        if (!Command(e, kMutes[n].key, kMutes[n].x, 408, kMutes[n].code)) continue;
        e.CHOn[n] -= 1.0f;
        if (e.CHOn[n] == -1.0f) e.CHOn[n] = 1.0f;
    }
}

void UndoButton(EngineState& e) {
    const bool undoKey = Shortcut(e, KEY_Z, MOD_CONTROL);
    const bool redoKey = Shortcut(e, KEY_Y, MOD_CONTROL) || Shortcut(e, KEY_Z, MOD_CONTROL | MOD_SHIFT);
    if (BigButtonZone(570, 336, 11) || undoKey) e.History.Undo(e);
    if (redoKey) e.History.Redo(e);
}

void EditorCommands(EngineState& e) {
    e.Frame = 0;
    FileNameField(e);
    DescriptionField(e);

    if (BigButtonZone(570, 318, 5)) {  // rewind; ppos follows at the spin-box step
        e.i = 0;
        e.pcount = 0;
    }
    if (Command(e, KEY_F11, 441, 440, 6)) SaveCommand(e);
    if (Command(e, KEY_F12, 387, 440, 7)) LoadCommand(e);
    ExportCommand(e);
    RecoverCommand(e);

    PreviewSounds(e);
    PatternClick(e);
    ColumnKeys(e);
    PositionKeys(e);
    CursorKeys(e);

    VolumeEntry(e);
    if (Command(e, KEY_F9, 516, 354, 3)) Copy(e);
    if (Command(e, KEY_F10, 516, 372, 4)) Paste(e);
    NoteEntry(e);
}
