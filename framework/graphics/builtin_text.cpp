// Built-in text: rectangles for the runs of set pixels of each glyph.
#include "framework/graphics/builtin_text.h"

#include "framework/graphics/glyphs.h"
#include "framework/graphics/graphics.h"

namespace {

// Each character owns a cell 11 pixels wide, counted from x whether or not it has a glyph.
// Character k=2 of a string drawn at x=0 starts at 22, and its glyph pixels at 24.
constexpr float kCellWidth = 11;
constexpr float kGlyphX = 2;  // where the font images put a glyph inside its cell
constexpr float kGlyphY = 2;

// Linear search in which the first glyph whose code, read as unsigned char, equals code wins. Null
// when none matches.
const Glyph* Find(int code) {
    for (const Glyph& g : kGlyphs) {
        if (static_cast<unsigned char>(g.code) == code) return &g;
    }
    return nullptr;
}

}  // namespace

void DrawBuiltinText(const String& text, float x, float y) {
    for (int k = 0; k < text.Length(); ++k) {
        // Only codes below 128 are searched. Any other character, or one without a glyph, leaves
        // its cell blank but still moves the next one along.
        const Glyph* g = text[k] < 128 ? Find(text[k]) : nullptr;
        if (!g) continue;
        const float left = x + kCellWidth * static_cast<float>(k) + kGlyphX;
        for (int row = 0; row < 10; ++row) {
            const char* bits = g->rows[row];
            if (!bits) continue;
            // Each run of '#' in a row becomes one rectangle one pixel high. The row "..###."
            // gives a single rectangle at column 2, three pixels wide.
            for (int col = 0; bits[col];) {
                if (bits[col] != '#') {
                    ++col;
                    continue;
                }
                int end = col;
                while (bits[end] == '#') ++end;
                DrawRect(left + static_cast<float>(col), y + kGlyphY + static_cast<float>(row),
                         static_cast<float>(end - col), 1);
                col = end;
            }
        }
    }
}
