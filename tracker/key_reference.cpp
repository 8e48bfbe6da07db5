// The command table, the F3 key reference drawn from it, and the README's key
// tables written from it.
#include "tracker/key_reference.h"

#include <algorithm>
#include <cstring>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "tracker/keys.h"

namespace {

using G = KeyGroup;

// In the order the reference and the README show them, grouped.
const std::vector<KeyCommand> kCommands = {
    {G::kNotes, "y s x d c v g b h n j m", "editing", "C to B of the edit octave",
     "in a note column: writes C C# D D# E F F# G G# A A# B of the edit octave (\"C-2\" on octave "
     "2) with the selected instrument (volume 8 if the row had none), plays it and moves down one "
     "row. Notes go by the key's place, not by what the layout types: these are the bottom letter "
     "row and the row above it of a German keyboard (Z S X D C V G B H N J M on a US one, "
     "W S X D C V G B H N J , on a French one)"},
    {G::kNotes, "q 2 w 3 e r 5 t 6 z 7 u", "editing", "C to B one octave higher",
     "the same, one octave higher: the top letter row and the digits above it (Q 2 W 3 E R 5 T 6 "
     "Y 7 U on a US keyboard; the digit keys need no Shift on a French one)"},
    {G::kNotes, "i 9 o 0 p", "editing", "C C# D D# E two octaves higher",
     "the same, C C# D D# E two octaves above the edit octave"},
    {G::kNotes, "a note key", "standby", "plays the note, writes nothing",
     "in a note column: plays the note only; nothing is written"},
    {G::kNotes, "<", "editing", "note off",
     "note off: the channel goes silent. Typed as the layout has it (Shift+comma on a US "
     "keyboard), or the key left of Z where the keyboard has one"},
    {G::kNotes, "+ #", "editing", "slide down / up",
     "slide down / up during the row, speed set by the channel's volume. Typed as the layout has "
     "them, or the German keyboard's keys for them (left of Enter)"},
    {G::kNotes, ".", "editing", "empty row",
     "empty row (clears a note). \".\", \"+\" and \"#\" set the row's instrument and octave to 0, "
     "so the row keeps the channel's previous instrument"},
    {G::kNotes, "0-9 a-f", "editing", "volume, in a volume column",
     "in a volume column: writes the volume 0 to F (0 keeps the previous level; A to F are louder "
     "than 9, F by 15/9) and moves down one row. The digit keys give their digits without Shift "
     "on every layout; a to f are the letters the layout types, in lower case"},

    {G::kCursor, "Tab", "editing, standby", "two columns right",
     "two columns right (to the same kind of column of the next channel); wraps to column 1"},
    {G::kCursor, "Right / Left", "editing, standby", "one column right / left",
     "one column right / left; wraps around the eight columns"},
    {G::kCursor, "Page Down / Up", "editing, standby", "next / previous song position",
     "next / previous song position (0 to 255); the cursor row stays"},
    {G::kCursor, "Down / Up", "editing, standby", "one row down / up; held, it repeats",
     "cursor one row down / up; held for a quarter second it repeats, 50 rows a second; wraps "
     "around the 32 rows"},
    {G::kCursor, "click the pattern", "editing, standby", "cursor to the row and column clicked",
     "a click on a line of the pattern view (0-297 x 14-398) moves the cursor to that row; on a "
     "channel's note name, or on its volume and instrument digits, that column becomes the edit "
     "column"},

    {G::kTransport, "Space", "any", "edit / stop (the stop button)",
     "standby to editing; editing or playing to standby; silences all voices. Also the stop "
     "button (516-570 x 338-354)"},
    {G::kTransport, "F1", "any", "play from the first position",
     "play from the first song position (while playing: stop to standby)"},
    {G::kTransport, "F2", "any", "play from here (the play button)",
     "play from the current song position (while playing: stop to standby). Also the play "
     "button (516-570 x 320-336)"},
    {G::kTransport, "F5 F6 F7 F8", "any", "mute channel 1 2 3 4 (or click on/off)",
     "mute or unmute channel 1, 2, 3, 4 (heard from the channel's next row with a volume). Also "
     "a click on \"on\"/\"off\" under a channel (44-98, 110-164, 176-230, 242-296 x 410-426)"},
    {G::kTransport, "rewind button", "editing, standby", "back to song position 0",
     "the rewind button (570-624 x 320-336): back to song position 0"},

    {G::kFiles, "click the name line", "editing, standby", "type the song name",
     "a click on the file name line (0-400 x 443-457, bottom left) starts typing the song name (up to 32 "
     "characters, no \"/\" or \"\\\\\"); Delete or Backspace removes the last character (held, it "
     "repeats), Enter ends, Escape ends with the old name"},
    {G::kFiles, "F11", "any", "save (the save button)",
     "saves the song under the typed name into the songs folder, also while playing; the previous "
     "file is kept as name.bk (name.ba is a scratch copy). Also the save button (441-495 x 442-458)"},
    {G::kFiles, "F12", "editing, standby", "load (the load button)",
     "loads the song of the typed name (only a whole song file loads; anything else leaves the "
     "song as it is); an autosave or a backup (name.autosave, name.bk) loads as the song name, "
     "changed until it is saved. Also the load button (387-441 x 442-458). While playing it says \"Stop "
     "first\""},
    {G::kFiles, "Ctrl+E", "editing, standby", "export the song to NAME.wav",
     "exports the song in memory to the songs folder as NAME.wav (see Rendering a song to WAV); "
     "while playing it says \"Stop first\""},
    {G::kFiles, "Ctrl+R", "editing, standby", "take back unsaved work",
     "takes back unsaved work of an earlier run: the newest autosave that differs from its song, "
     "loaded as that song (changed until it is saved); pressed again, the next older one. At "
     "start the status line says \"Unsaved: Ctrl+R\" when there is some; while playing it says "
     "\"Stop first\""},

    {G::kInstruments, "click the description", "editing, standby", "type the description",
     "a click on the description line (396-640 x 122-136, above \"INSTRUMENT\") starts typing a new description of "
     "the selected instrument (21 characters): the old text stays until the first typed "
     "character replaces it; Backspace removes the last character (held, it repeats), Delete "
     "clears it, Enter ends, Escape ends with the old text"},
    {G::kInstruments, "click a spin box", "any", "left half lowers, right raises",
     "left / right half of a spin box (panel; each half 16 x 12 pixels, right of its value) "
     "lowers / raises its value by one; held down, it repeats after 0.4 s, 20 steps a second"},
    {G::kInstruments, "wheel on a spin box", "any", "up raises, down lowers",
     "the mouse wheel anywhere over a spin box's row (its label, value and buttons): up raises, "
     "down lowers its value, one step per notch"},
    {G::kInstruments, "Ctrl+C / Ctrl+V", "any", "copy / paste the instrument",
     "copies the selected instrument (its eight values and description) / pastes them into the "
     "selected instrument"},

    {G::kShortcuts, "Ctrl+Z", "any", "undo (the undo button)",
     "undo the last edit of the pattern tracks: a note, a mark, a volume digit or a whole paste "
     "(the last 4096 edits; instruments, order and length are not undone). Also the undo button "
     "(570-624 x 338-354)"},
    {G::kShortcuts, "Ctrl+Y", "any", "redo (also Ctrl+Shift+Z)",
     "redo the edit undone last (a new edit after an undo drops what was undone); Ctrl+Shift+Z "
     "too"},
    {G::kShortcuts, "F9 / F10", "editing, standby", "copy / paste the channel's pattern",
     "copies the 32 rows of the current pattern of the edit column's channel / pastes them into "
     "the current pattern of the edit column's channel (nothing before the first copy). Also the "
     "copy (516-570 x 356-372) and paste (516-570 x 374-390) buttons"},
    {G::kShortcuts, "Ctrl+Plus / Minus", "any", "window scale; Alt+Enter fullscreen",
     "the window one whole scale larger / smaller, from 1x up to the largest that fits the "
     "monitor (Ctrl+= and Ctrl+keypad + are Ctrl+Plus too, Ctrl+keypad - is Ctrl+Minus; in "
     "fullscreen the screen always shows at the largest scale). Alt+Enter: fullscreen on the "
     "window's monitor, the screen at the largest whole scale, centred; again, back to the "
     "window as it was"},
    {G::kShortcuts, "F3", "any", "this reference; F3 or Escape hides it",
     "shows this list of keys over the pattern view; F3 again or Escape hides it"},
};

// Both the drawn reference and the Markdown walk the groups in this order. A group left out here
// is shown nowhere, even if commands name it. Each group appears once, and its commands are found
// by scanning all of kCommands.
constexpr KeyGroup kGroups[] = {G::kNotes,     G::kCursor,      G::kTransport,
                                G::kFiles,     G::kInstruments, G::kShortcuts};

// The horizontal unit for text: headings start 1 cell in, keys 2 cells in, and briefs keyWidth + 4
// cells in. In Instruments, for example, the longest key is "click the description" at 21
// characters, so the briefs start at 11 * 25 = 275 pixels.
constexpr float kCell = 11;  // the font's character cell
// The vertical step: every heading and every command takes one line. The current table has 6
// headings and 32 commands, so 38 lines start at y = 12 and the last sits at 12 + 37 * 12 = 456.
// Each added command pushes every later line down by 12.
constexpr float kLine = 12;

// Light on a dark box, headings in the edit cell's amber.
constexpr float kBox[] = {24, 20, 30};
// Each colour is passed to SetColor as its three components in order, like kBox above.
constexpr float kHeading[] = {236, 196, 96};
constexpr float kKey[] = {250, 248, 255};
constexpr float kBrief[] = {190, 186, 210};

}  // namespace

// Returns the same table the reference and the Markdown read, so callers see the commands in
// display order. The reference stays valid for the whole run, since the table is a namespace-scope
// object.
const std::vector<KeyCommand>& KeyCommands() {
    return kCommands;
}

// Gives each group the heading used both on screen and in the Markdown.
const char* KeyGroupName(KeyGroup group) {
    switch (group) {
        case G::kNotes: return "Notes";
        case G::kCursor: return "Cursor";
        case G::kTransport: return "Transport";
        case G::kFiles: return "Files";
        case G::kInstruments: return "Instruments";
        case G::kShortcuts: return "Shortcuts";
    }
    // Only reached for a value outside the six enumerators, such as one cast from an integer; that
    // group then gets no heading text.
    return "";
}

// F3 toggles the reference in every state. Escape is looked at only when F3 was not pressed and
// the reference is open. Otherwise Escape is left for the steps that use it.
void KeyReferenceStep(EngineState& e) {
    if (KeyPressed(e, KEY_F3)) {
        e.KeyReferenceOn = !e.KeyReferenceOn;
    } else if (e.KeyReferenceOn && KeyPressed(e, KEY_ESCAPE)) {
        e.KeyReferenceOn = false;
        // Steps that read e.Key after this one in the same update see an empty stroke.
        e.Key = KeyStroke{};  // it closed the reference, and nothing else
    }
}

// Runs only while the reference is open; it draws the box first so that all text lands on top.
// Each group first finds its longest key, then draws its heading and one line per command. The
// brief column therefore lines up within a group but can shift from one group to the next.
void DrawKeyReference(const EngineState& e) {
    if (!e.KeyReferenceOn) return;
    // Over everything below the header line, which keeps the status in view.
    SetColor(kBox[0], kBox[1], kBox[2]);
    // Starts one line down and takes the full 640-pixel width.
    DrawRect(0, kLine, 640, 475 - kLine);
    float y = kLine;
    for (KeyGroup group : kGroups) {
        // strlen counts bytes. Every key in the table is plain ASCII, so this count equals the
        // number of font cells the key takes.
        size_t keyWidth = 0;
        for (const KeyCommand& c : kCommands) {
            // The first of two passes over the table; the second, below, draws the lines with this
            // width already known.
            if (c.group == group) keyWidth = std::max(keyWidth, std::strlen(c.key));
        }
        SetColor(kHeading[0], kHeading[1], kHeading[2]);
        DrawText(KeyGroupName(group), kCell, y);
        // The heading takes a line of its own, so the group's first command goes below it.
        y += kLine;
        for (const KeyCommand& c : kCommands) {
            if (c.group != group) continue;
            SetColor(kKey[0], kKey[1], kKey[2]);
            // Keys are indented one cell deeper than their heading.
            DrawText(c.key, 2 * kCell, y);
            SetColor(kBrief[0], kBrief[1], kBrief[2]);
            // The four extra cells are the key's indent of two plus a gap of two. For example,
            // with keyWidth 16 the brief starts at 11 * 20 = 220 pixels.
            DrawText(c.brief, kCell * static_cast<float>(keyWidth + 4), y);
            y += kLine;
        }
    }
}

// Builds the README tables from the same table and group order as the drawn reference, so both
// list the same commands in the same order. The full effect text goes in, where the screen shows
// only the brief.
std::string KeyTablesMarkdown() {
    std::string md;
    for (KeyGroup group : kGroups) {
        // Each group opens with its name in bold followed by a blank line, for example "**Notes**"
        // then an empty line.
        md += std::string("**") + KeyGroupName(group) + "**\n\n";
        // The header row and the separator row of a three-column table. Every command row below
        // must have exactly three cells to match.
        md += "| key or action | mode | effect |\n|---|---|---|\n";
        for (const KeyCommand& c : kCommands) {
            if (c.group != group) continue;
            // Key, mode and effect are copied in as they are, with nothing escaped. A "|" inside
            // any of them would therefore start a new cell, and a line break would end the row.
            md += std::string("| ") + c.key + " | " + c.mode + " | " + c.effect + " |\n";
        }
        // The blank line after each table keeps the next group's bold heading from being read as
        // another table row.
        md += "\n";
    }
    // The result is one group after another with no separator beyond the blank lines; an empty
    // kCommands still yields all six headings with empty tables.
    return md;
}
