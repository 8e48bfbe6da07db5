// Pattern view clicks: the line and the field under the pointer.
#include "tracker/pattern_click.h"

#include <cmath>

#include "framework/input/input.h"

namespace {

constexpr float kCell = 11;
constexpr float kLine = 12;
constexpr float kViewWidth = 297;  // 27 characters
// Line r is drawn from y = 12 (r + 1); its zone is that of the cursor bar behind
// it, 2 pixels lower.
constexpr float kViewTop = kLine + 2;
// A channel's fields: note name (3 characters), volume and instrument digits, a space.
constexpr int kFirstChannelColumn = 4;
constexpr int kChannelColumns = 6;

}  // namespace

void PatternClick(EngineState& e) {
    // The key reference lies over the view: the click is on it.
    if (!MouseHit(0) || e.KeyReferenceOn) return;
    const float mx = MouseX();
    const float my = MouseY();
    if (!(mx >= 0 && mx < kViewWidth && my >= kViewTop)) return;
    const int line = static_cast<int>(std::floor((my - kViewTop) / kLine));
    if (line >= kRowsPerPattern) return;
    e.Cursorpos = line + 1;
    // The row number moves only the cursor; a channel's space between fields too.
    const int column = static_cast<int>(std::floor(mx / kCell)) - kFirstChannelColumn;
    if (column < 0) return;
    const int channel = column / kChannelColumns + 1;
    const int field = column % kChannelColumns;
    if (channel > kChannels || field == kChannelColumns - 1) return;
    // The instrument digit belongs to the volume field, as the screen groups them.
    e.EDIT_CHANNEL = field < 3 ? 2 * channel - 1 : 2 * channel;
}
