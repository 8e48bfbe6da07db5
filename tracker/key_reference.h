// The table of every key and mouse action: the F3 reference drawn over the pattern
// view and the README's key tables both come from it. A new command is one more
// row in kCommands (key_reference.cpp).
#pragma once

#include <string>
#include <vector>

#include "tracker/state.h"

enum class KeyGroup { kNotes, kCursor, kTransport, kFiles, kInstruments, kShortcuts };

struct KeyCommand {
    KeyGroup group;
    const char* key;     // as the user presses it: "Ctrl+Z", "F5 F6 F7 F8"
    const char* mode;    // "any", "editing", "standby", "editing, standby"
    const char* brief;   // the reference's line, short enough for the window
    const char* effect;  // the README's full account
};

const std::vector<KeyCommand>& KeyCommands();
const char* KeyGroupName(KeyGroup group);

// Every update: F3 shows or hides the reference; Escape hides it (and does
// nothing else then).
void KeyReferenceStep(EngineState& e);

// The reference over the pattern view, when it is shown; last in the frame.
void DrawKeyReference(const EngineState& e);

// The README's key tables, in Markdown, as the table gives them.
std::string KeyTablesMarkdown();
