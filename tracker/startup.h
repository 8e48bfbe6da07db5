// What start-up tells the user when the program cannot work as usual: a missing
// data folder (named on the status line, drawn without the font it lacks, and on
// stderr) and a missing sound device.
#pragma once

#include "tracker/state.h"

// Before the resources load: notes a missing data folder (or one without its
// font) and says so on stderr.
void CheckDataFolder(EngineState& e);
// After start-up: the status line says what is missing, the data folder first.
void ReportStartProblems(EngineState& e);

// The screen while the data folder is missing: the status line and the folder
// looked for, in the built-in glyphs. False (nothing drawn) when it is there.
bool DrawMissingData(const EngineState& e);
