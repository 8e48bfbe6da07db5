// The texts of the status line. The field holds 15 characters (it starts after
// "Status: " at x = 473 and the window ends at 640), so every text is at most
// that long; a name goes in only where it fits.
#pragma once

#include "runtime/string.h"

constexpr int kStatusWidth = 15;

constexpr const char* kStandbyText = "Standby...";
constexpr const char* kEditingText = "Editing...";
constexpr const char* kPlayingText = "Playing...";
constexpr const char* kSavedText = "File Saved...";
constexpr const char* kSaveFailedText = "Saving Failed!";
constexpr const char* kEnterNameText = "Enter a Name...";
constexpr const char* kLoadedText = "File Loaded...";
constexpr const char* kLoadFailedText = "Loading Failed!";
constexpr const char* kNameReservedText = "Name Reserved";
constexpr const char* kStopFirstText = "Stop first";
constexpr const char* kExportFailedText = "Export Failed!";
constexpr const char* kExportedText = "Exported";
constexpr const char* kAutosaveFailedText = "Autosave Failed";
constexpr const char* kUnsavedWorkText = "Unsaved: Ctrl+R";
constexpr const char* kNoUnsavedWorkText = "No unsaved work";
constexpr const char* kRecoveredText = "Recovered";
constexpr const char* kNoSoundText = "No sound device";
constexpr const char* kNoDataText = "No data folder";
constexpr const char* kDataMissingText = "Data missing";

// Every fixed text, for the check that each fits its field.
constexpr const char* kFixedStatusTexts[] = {
    kStandbyText,        kEditingText,     kPlayingText,       kSavedText,          kSaveFailedText,
    kEnterNameText,      kLoadedText,      kLoadFailedText,    kNameReservedText,   kStopFirstText,
    kExportFailedText,   kExportedText,    kAutosaveFailedText, kUnsavedWorkText,   kNoUnsavedWorkText,
    kRecoveredText,      kNoSoundText,     kNoDataText,        kDataMissingText,
};

// The text followed by a space and the name when both fit the field, else the
// text alone.
String StatusWithName(const char* text, const String& name);

// An export's progress: "Export 39%".
String ExportProgressText(int percent);
