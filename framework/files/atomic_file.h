// Replacing a whole file so that it is never seen half written.
#pragma once

#include <string>
#include <string_view>

#include "runtime/string.h"

// Writes the bytes to a new file beside the one at the (virtual or real) path,
// flushes and syncs it, then renames it over the name and syncs the folder. A
// reader, or a process killed at any moment, sees the old file or the new one,
// never a mixture. A link is followed: the file it names is replaced. False, with
// the old file as it was, when any step fails (a missing folder, a full disk) or
// the name is something other than a regular file (a folder, a device).
bool ReplaceFile(const String& path, std::string_view bytes);

// Creates a new, unique, hidden file beside the real file name target (same
// folder, so that a rename over target stays on one file system), with target's
// permissions or the usual ones. Returns its descriptor and stores its name in
// temp; -1 on failure. Its name is "." + target's name + "." + six random
// characters + kTemporarySuffix.
int CreateFileBeside(const std::string& target, std::string& temp);

// The ending of every temporary file CreateFileBeside makes.
constexpr const char* kTemporarySuffix = ".saving";

// True for a file name (without folder) of CreateFileBeside's pattern: what a
// writer killed before its rename leaves behind.
bool IsTemporaryName(std::string_view name);
