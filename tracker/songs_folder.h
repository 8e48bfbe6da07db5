// The songs folder: making it, and the names that stay inside it. The file
// commands, the autosave and the export all use these.
#pragma once

#include "runtime/string.h"

// The song writer does not create the songs folder; a fresh data folder may lack it.
void MakeSongsFolder();

// A name stays inside the songs folder: not empty, not "." or "..", no separators.
bool IsSongName(const String& name);

// "/" and "\\" would lead out of the songs folder.
bool IsSeparator(int c);
