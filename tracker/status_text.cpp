// The status line's texts that carry a name or a number.
#include "tracker/status_text.h"

String StatusWithName(const char* text, const String& name) {
    const String plain = text;
    if (name.Empty() || plain.Length() + 1 + name.Length() > kStatusWidth) return plain;
    return plain + " " + name;
}

String ExportProgressText(int percent) {
    return String("Export ") + String(percent) + "%";
}
