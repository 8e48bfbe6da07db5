// The tracker's screen: loading its images, and the mouse hit tests of the controls
// it draws. SoundEngine::OnRender (screen.cpp) draws the whole window each frame.
#pragma once

#include "runtime/string.h"
#include "tracker/state.h"

// Start-up step 1: the font (96 glyphs from character 32, selected as the current
// font) and the four pictures. A file that fails to load leaves its image null.
void LoadScreenImages(EngineState& s);

// Spin box whose minus button has its top-left corner at (x, y) and whose plus
// button lies 16 pixels to the right. Returns the new value, always pulled into
// min..max, also without a click.
int ButtonZone(int x, int y, int value, int min, int max);

// The half of the spin box at (x, y) under the pointer: -1 minus, +1 plus, 0 none
// (the edges belong to neither).
int SpinHalf(int x, int y);
// True when the pointer is over the row of the spin box at (x, y): from x = left
// (its label) to the box's right end, 12 pixels high. Rows tile: a pixel on the
// edge between two belongs to the lower or right one.
bool OverSpinRow(int left, int x, int y);

// Returns code when the 54 x 16 button at (x, y) was clicked in this update, else 0.
int BigButtonZone(int x, int y, int code);

// True when the 400 x 14 text field at (x, y) was clicked in this update.
bool ToInputField(int x, int y);

// One line of the pattern view for a track row index: row number within its
// pattern, ": " and the four channel fields.
String PatternLine(const EngineState& s, int row);

// The track row shown on pattern line 0 to 31: from the current row on; while
// playing, the lines past the pattern's end show the next position's rows.
int ViewRow(const EngineState& s, int line);

// The instrument description as the screen shows it.
String DescriptionShown(const EngineState& s);

// One line of the position list for a song position: " PP: NN", blank for positions
// past the end of the pattern table.
String PositionLine(const EngineState& s, int position);
