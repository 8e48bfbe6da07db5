// Text drawn without any font image, from the glyph bitmaps compiled into the
// program: what the screen can still say when the data folder is missing.
#pragma once

#include "runtime/string.h"

// Cells of 11 x 12 pixels, as the font images have; each glyph pixel is a
// one-pixel rectangle in the current colour. Characters without a glyph stay blank.
void DrawBuiltinText(const String& text, float x, float y);
