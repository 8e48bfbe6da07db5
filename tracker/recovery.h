// Taking back unsaved work: at start the songs folder (and the autosave's
// fallback folder) is cleared of what killed saves left, and autosaves of
// earlier runs that differ from their song are offered ("Unsaved: Ctrl+R").
// Ctrl+R loads the newest as the song it belongs to, and again the next older.
#pragma once

#include <string>
#include <vector>

#include "tracker/state.h"

// Autosaves in the songs folder and the fallback folder that are whole songs
// and differ from their song's file (or have none), newest first, as real paths.
// A folder that cannot be listed offers nothing (and says so on stderr).
std::vector<std::string> FindUnsavedWork();

// Start-up of the tracker program: the stale temporary files go, and unsaved
// work of earlier runs is looked for and offered on the status line.
void OfferUnsavedWork(EngineState& e);

// Ctrl+R: loads the next autosave found at start (newest first, then older,
// round again). While playing it says to stop first.
void RecoverCommand(EngineState& e);
