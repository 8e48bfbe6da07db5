// A click on the pattern view puts the cursor where the user clicked.
#pragma once

#include "tracker/state.h"

// Editor block (editing or standby): a click on a line of the pattern view moves
// the cursor to that line, and a click on a channel's note or volume field also
// makes that field the edit column.
void PatternClick(EngineState& e);
