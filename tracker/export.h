// Export: Ctrl+E renders the song in memory, once through, to the songs folder as
// "NAME.wav", the same bytes quadtracker-render makes of the song saved under
// that name. The render runs a slice per update, so the window keeps drawing,
// while the live voices stay silent and the song and editor rest as they are.
#pragma once

#include "tracker/state.h"

// Editor block: Ctrl+E starts an export of the song under the typed name. While
// playing it says to stop first.
void ExportCommand(EngineState& e);

// First step of every update: while an export runs, renders its next slice
// (about 8 ms of work), shows the progress and finishes it at the end. True while
// the export took the update, in which nothing else runs.
bool ExportStep(EngineState& e);
