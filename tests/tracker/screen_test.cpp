// The tracker's screen read back from a recording graphics device: the text grid
// rebuilt from the glyph quads, colours, the cursor bar and edit markers, the level
// meters and on/off labels, the position list's end, and the hit tests' edges.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/recording_graphics.h"
#include "framework/input/input.h"
#include "tests/support/fresh_engine.h"
#include "tracker/codec.h"
#include "tracker/key_reference.h"
#include "tracker/screen.h"

namespace {

struct Cell {
    char ch = ' ';
    ColorBytes color{};
};

// One rendered frame: the text grid keyed by the glyphs' top y, column = x / 11.
// Spaces are blank glyphs, so they don't overwrite what an earlier text left.
struct Frame {
    std::map<float, std::vector<Cell>> lines;
    std::vector<RecordedQuad> quads;
    int flushes = 0;

    std::string Line(float y) const {
        auto it = lines.find(y);
        if (it == lines.end()) return "";
        std::string s;
        for (const Cell& c : it->second) s += c.ch;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    ColorBytes ColorAt(float y, int column) const { return lines.at(y).at(column).color; }
};

bool SameColor(ColorBytes c, int r, int g, int b) {
    return c.r == r && c.g == g && c.b == b && c.a == 255;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGraphicsModule();
        SetGraphicsDevice(&device);
        SetFont(nullptr, 32);
        SetInputDevice(&input);
        engine = MakeFreshEngine();
        ASSERT_NE(engine->FONT, nullptr) << "data/nufofont.png missing";
        ASSERT_EQ(engine->FONT->Width(), 11);
        ASSERT_EQ(engine->FONT->Height(), 12);
    }
    void TearDown() override {
        SetInputDevice(nullptr);
        ResetGraphicsModule();
    }

    Frame Render() {
        device.Clear();
        device.BeginRender();
        BeginRender();
        engine->OnRender();
        EndRender();
        device.EndRender();
        Frame f;
        f.quads = device.Quads();
        f.flushes = device.CountOf(RecordedCall::Flush);
        gxtkSurface* font = engine->FONT->surface.get();
        for (const RecordedQuad& q : f.quads) {
            if (q.surface != font) continue;
            const int glyph = static_cast<int>(std::lround(q.u0 * font->width / 11.0f));
            const int column = static_cast<int>(q.x0) / 11;
            EXPECT_EQ(q.x0, column * 11.0f) << "glyph off the 11-pixel grid";
            const char ch = static_cast<char>(32 + glyph);
            std::vector<Cell>& line = f.lines[q.y0];
            if (line.size() <= static_cast<size_t>(column)) line.resize(column + 1);
            // The edit marker lies over the text; the marker test reads it apart.
            if (ch != ' ' && !SameColor(UnpackColor(q.color), 143, 31, 87)) {
                line[column] = {ch, UnpackColor(q.color)};
            }
        }
        return f;
    }

    // Untextured quads, or glyphs of one character, in a colour.
    std::vector<RecordedQuad> QuadsIn(const Frame& f, int r, int g, int b, bool glyphs) const {
        std::vector<RecordedQuad> out;
        for (const RecordedQuad& q : f.quads)
            if (SameColor(UnpackColor(q.color), r, g, b) && (q.surface != nullptr) == glyphs)
                out.push_back(q);
        return out;
    }

    void Click(float x, float y) {
        input.MouseEvent(kEventMouseMove, -1, x, y);
        input.MouseEvent(kEventMouseDown, 0, x, y);
        input.MouseEvent(kEventMouseUp, 0, x, y);
    }
    void Point(float x, float y) { input.MouseEvent(kEventMouseMove, -1, x, y); }

    RecordingGraphics device;
    InputDevice input;
    std::unique_ptr<SoundEngine> engine;
};

std::string Hex(int v) {
    static const char* d = "0123456789ABCDEF";
    return std::string{d[(v >> 4) & 15], d[v & 15]};
}

TEST_F(ScreenTest, StartScreenReadsAsTheBlankSong) {
    const Frame f = Render();
    EXPECT_EQ(f.Line(-1), "POS CHN1  CHN2  CHN3  CHN4  POS ## Status: Standby...");
    const std::map<int, std::string> panel = {
        {11, "   INSTRUMENT:01"}, {13, "          WAV:00"}, {14, "          PWM:00"},
        {15, "          ENV:00"}, {16, "          E2P:00"}, {17, "          ARP:00"},
        {18, "          SPD:00"}, {19, "          AMT:00"},
        {29, "  OCT:02"},         {30, "  SPD:05"},         {31, "  Len:01"},
    };
    for (int r = 0; r < 32; ++r) {
        const float y = 12.0f * (r + 1);
        std::string expected = Hex(r) + ": ---00 ---00 ---00 ---00 " + Hex(r) + ": 00";
        if (panel.count(r)) expected += panel.at(r);
        EXPECT_EQ(f.Line(y), expected) << "line " << r;
        // Beat rows every fourth line, from row 00, in the darker colour.
        const ColorBytes c = f.ColorAt(y, 0);
        if (r % 4 == 0) {
            EXPECT_TRUE(SameColor(c, 123, 120, 136)) << "line " << r;
        } else {
            EXPECT_TRUE(SameColor(c, 148, 144, 164)) << "line " << r;
        }
        EXPECT_TRUE(SameColor(f.ColorAt(y, 28), 148, 144, 164)) << "position list, line " << r;
    }
    EXPECT_EQ(f.Line(408), "    on    on    on    on");
    EXPECT_TRUE(SameColor(f.ColorAt(-1, 0), 128, 128, 128));
    EXPECT_TRUE(SameColor(f.ColorAt(-1, 43), 171, 37, 104));
    // Standby: no cursor bar.
    EXPECT_TRUE(QuadsIn(f, 82, 72, 74, false).empty());
}

TEST_F(ScreenTest, BackgroundFirstAndFewBatches) {
    Render();
    const auto draws = device.CallsOf(RecordedCall::DrawSurface);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front()->surface, engine->Background->surface.get());
    EXPECT_EQ(draws.front()->f[0], 0.0f);
    EXPECT_EQ(draws.front()->f[1], 0.0f);
    EXPECT_EQ(device.CountOf(RecordedCall::Cls), 0);
    const Frame f = Render();
    EXPECT_LE(f.flushes, 16);
    // Spin boxes and the pattern-number box, untinted, at their zones.
    int button1 = 0, navrow = 0;
    for (const RecordedQuad& q : f.quads) {
        if (q.surface == engine->Button1->surface.get()) {
            ++button1;
            EXPECT_TRUE(SameColor(UnpackColor(q.color), 255, 255, 255));
        }
        if (q.surface == engine->Navrow->surface.get()) {
            ++navrow;
            EXPECT_EQ(q.x0, 385);
            EXPECT_EQ(q.y0, 12);
        }
    }
    EXPECT_EQ(button1, 12);
    EXPECT_EQ(navrow, 1);
}

TEST_F(ScreenTest, PanelShowsTheSelectedInstrument) {
    engine->WavInit = 2;
    const int steps[][2] = {{4, 7}, {12, 12}};
    const char* shown[] = {"47", "CC"};
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 8; ++j) engine->InsArrayData[16 + j] = j + 1;
        engine->InsArrayData[16 + 6] = steps[k][0];
        engine->InsArrayData[16 + 7] = steps[k][1];
        engine->Descriptions[2] = "Soft lead";
        const Frame f = Render();
        EXPECT_EQ(f.Line(144).substr(35), "  INSTRUMENT:02");
        EXPECT_EQ(f.Line(168).substr(35), "         WAV:01");
        EXPECT_EQ(f.Line(180).substr(35), "         PWM:02");
        EXPECT_EQ(f.Line(192).substr(35), "         ENV:05");
        EXPECT_EQ(f.Line(204).substr(35), "         E2P:03");
        EXPECT_EQ(f.Line(216).substr(35), std::string("         ARP:") + shown[k]);
        EXPECT_EQ(f.Line(228).substr(35), "         SPD:06");
        EXPECT_EQ(f.Line(240).substr(35), "         AMT:04");
        EXPECT_EQ(f.Line(123), std::string(36, ' ') + "Soft lead");
    }
}

TEST_F(ScreenTest, PatternViewFollowsThePlayedRowAndNotes) {
    // Pattern 1 scrolled in by three rows; a note with an octave, a note off and
    // a row whose octave character is not a digit (empty name, fields move left).
    engine->ppos = 32;
    engine->i = 3;
    engine->Track[1] = ChangeTrack(engine->Track[1], 36, "q");
    engine->OctaveTrack[1] = ChangeTrack(engine->OctaveTrack[1], 36, "2");
    engine->VolumeTrack[1] = ChangeTrack(engine->VolumeTrack[1], 36, "8");
    engine->InstTrack[1] = ChangeTrack(engine->InstTrack[1], 36, "G");
    engine->Track[2] = ChangeTrack(engine->Track[2], 37, "<");
    engine->OctaveTrack[3] = ChangeTrack(engine->OctaveTrack[3], 38, ".");
    const Frame f = Render();
    EXPECT_EQ(f.Line(12).substr(0, 27), "03: C-38G ---00 ---00 ---00");
    EXPECT_EQ(f.Line(24).substr(0, 27), "04: ---00 {|}00 ---00 ---00");
    EXPECT_EQ(f.Line(36).substr(0, 27), "05: ---00 ---00 00 ---00   ");
    // Row 36 is a beat row, row 35 is not.
    EXPECT_TRUE(SameColor(f.ColorAt(12, 0), 148, 144, 164));
    EXPECT_TRUE(SameColor(f.ColorAt(24, 0), 123, 120, 136));
}

TEST_F(ScreenTest, PositionListEndsWithThePatternTable) {
    engine->pcount = 240;
    engine->Patterns[255] = 7;
    engine->Patterns[240] = 0x1A;
    const Frame f = Render();
    EXPECT_EQ(f.Line(12).substr(27, 7), " F0: 1A");
    EXPECT_EQ(f.Line(12 * 16).substr(27, 7), " FF: 07");
    for (int r = 16; r < 32; ++r) {
        const std::string line = f.Line(12.0f * (r + 1)) + std::string(40, ' ');
        EXPECT_EQ(line.substr(27, 8), std::string(8, ' ')) << "position " << 240 + r;
    }
}

struct MarkerCase {
    const char* name;
    int status, filenameOn, descriptionOn, editChannel, cursorpos;
    const char* filename;
    const char* description;
    std::vector<std::pair<float, float>> brackets;  // where each "[" glyph stands
    bool bar;
};

TEST_F(ScreenTest, CursorBarAndEditMarkersByMode) {
    const MarkerCase cases[] = {
        {"editing, channel 1", 0, 0, 0, 1, 1, "", "", {{44, 12}}, true},
        {"editing, volume of channel 4", 0, 0, 0, 8, 3, "", "", {{275, 36}}, true},
        {"playing", 1, 0, 0, 1, 5, "", "", {{44, 60}}, false},
        {"standby", 2, 0, 0, 3, 32, "", "", {{110, 384}}, false},
        {"empty file name", 0, 1, 0, 1, 1, "", "", {{11, 441}}, true},
        {"typed file name", 2, 1, 0, 1, 1, "tune", "", {{55, 441}}, false},
        {"description", 0, 0, 1, 1, 1, "", "Bass", {{440, 123}}, true},
        {"both fields", 0, 1, 1, 1, 1, "ab", "Bass", {{33, 441}, {440, 123}}, true},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine->STATUS = c.status;
        engine->FilenameInputOn = c.filenameOn;
        engine->InstDescriptionOn = c.descriptionOn;
        engine->EDIT_CHANNEL = c.editChannel;
        engine->Cursorpos = c.cursorpos;
        engine->Filename = c.filename;
        engine->Descriptions[1] = c.description;
        const Frame f = Render();
        std::vector<std::pair<float, float>> brackets;
        const int bracketGlyph = '[' - 32;
        for (const RecordedQuad& q : QuadsIn(f, 143, 31, 87, true)) {
            const int glyph = static_cast<int>(std::lround(q.u0 * q.surface->width / 11.0f));
            if (glyph == bracketGlyph) brackets.push_back({q.x0, q.y0});
        }
        EXPECT_EQ(brackets, c.brackets);
        const auto bars = QuadsIn(f, 82, 72, 74, false);
        ASSERT_EQ(bars.size(), c.bar ? 1u : 0u);
        if (c.bar) {
            const float top = 12.0f * c.cursorpos + 2;
            EXPECT_EQ(bars[0].x0, 0);
            EXPECT_EQ(bars[0].y0, top);
            EXPECT_EQ(bars[0].x1, 297);
            EXPECT_EQ(bars[0].y1, top + 12);
        }
    }
}

TEST_F(ScreenTest, LevelMetersAndOnOffLabels) {
    gxtkSurface* meter = engine->Vumeter->surface.get();
    auto meterQuad = [&](const Frame& f, int n) {
        std::vector<RecordedQuad> found;
        for (const RecordedQuad& q : f.quads)
            if (q.surface == meter && q.x0 == 385 + 22 * n) found.push_back(q);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? RecordedQuad{} : found[0];
    };
    engine->STATUS = 1;
    engine->Track[1] = ChangeTrack(engine->Track[1], 1, "q");
    engine->VolumeTrack[1] = ChangeTrack(engine->VolumeTrack[1], 1, "8");
    engine->Track[2] = ChangeTrack(engine->Track[2], 1, "q");
    engine->VolumeTrack[2] = ChangeTrack(engine->VolumeTrack[2], 1, "F");
    engine->Track[3] = ChangeTrack(engine->Track[3], 1, "q");
    engine->VolumeTrack[3] = ChangeTrack(engine->VolumeTrack[3], 1, "9");
    engine->Track[4] = ChangeTrack(engine->Track[4], 1, "q");
    engine->VolumeTrack[4] = ChangeTrack(engine->VolumeTrack[4], 1, "8");
    engine->CHOn[4] = 0.0f;
    engine->CHOn[2] = 0.5f;  // anything but exactly 1 reads "off"

    // The digit is read as the hexadecimal level it is: F fills the 64 pixels,
    // 8 a little more than half (less the pixel each frame takes off). Regression:
    // read as decimal, F showed no bar and 9 asked for more than the meter holds.
    Frame f = Render();
    EXPECT_EQ(engine->meter_H[1], 34);
    EXPECT_EQ(engine->meter_H[2], 63);
    EXPECT_EQ(engine->meter_H[3], 38);
    EXPECT_EQ(engine->meter_H[4], 1);
    const RecordedQuad q = meterQuad(f, 1);
    EXPECT_EQ(q.y0, 348);
    EXPECT_EQ(q.y1, 314);  // drawn upwards: 314 to 348
    EXPECT_EQ(q.x1, 423);
    EXPECT_FLOAT_EQ(q.v0 * meter->height, 64);
    EXPECT_FLOAT_EQ(q.v1 * meter->height, 30);

    EXPECT_TRUE(SameColor(UnpackColor(q.color), 148, 144, 164));
    EXPECT_EQ(f.Line(408), "    on    off   on    off");
    EXPECT_EQ(engine->CHOff[2], "off ");
    EXPECT_EQ(engine->CHOff[3], "on  ");

    // Stopping: the bars only fall, one pixel per frame, down to 1.
    engine->STATUS = 0;
    Render();
    EXPECT_EQ(engine->meter_H[1], 33);
    EXPECT_EQ(engine->meter_H[3], 37);
    for (int k = 0; k < 80; ++k) Render();
    f = Render();
    EXPECT_EQ(engine->meter_H[1], 1);
    EXPECT_EQ(meterQuad(f, 3).y1, 347);

    // Playing a row without a note lets the bar fall as well.
    engine->STATUS = 1;
    engine->meter_H[1] = 30;
    engine->i = 1;
    Render();
    EXPECT_EQ(engine->meter_H[1], 29);

    engine->i = 0;
    const int levels[][2] = {{1, 4}, {9, 38}, {0xA, 42}, {0xC, 51}, {0xF, 63}};
    for (const auto& [level, height] : levels) {
        engine->VolumeTrack[2] = ChangeTrack(engine->VolumeTrack[2], 1, Int2Char(level));
        Render();
        EXPECT_EQ(engine->meter_H[2], height) << "level " << level;
    }
}

// Unsaved changes are marked at the end of the name field, clear of a full
// name and of the typing marker after it.
TEST_F(ScreenTest, UnsavedChangesAreMarkedBesideTheName) {
    engine->Filename = String(std::string(32, 'n'));
    EXPECT_EQ(Render().Line(441), " " + std::string(32, 'n'));
    engine->Unsaved = true;
    EXPECT_EQ(Render().Line(441), " " + std::string(32, 'n') + " *");
}

TEST_F(ScreenTest, MissingImagesDrawOnlyText) {
    engine->Background = nullptr;
    engine->Button1 = nullptr;
    engine->Navrow = nullptr;
    engine->Vumeter = nullptr;
    const Frame f = Render();
    EXPECT_EQ(f.Line(12).substr(0, 4), "00: ");
    for (const RecordedQuad& q : f.quads) {
        if (q.surface) {
            EXPECT_EQ(q.surface, engine->FONT->surface.get());
        }
    }
}

struct SpinCase {
    float mx, my;
    bool click;
    int value, min, max, expected;
};

TEST_F(ScreenTest, SpinBoxEdges) {
    // Spin box at (561, 168): minus 561..577, plus 577..593, rows 170..182 (open).
    const SpinCase cases[] = {
        {569, 176, true, 3, 1, 6, 2},      // minus
        {585, 176, true, 3, 1, 6, 4},      // plus
        {569, 176, false, 3, 1, 6, 3},     // no click
        {577, 176, true, 3, 1, 6, 3},      // the shared edge belongs to neither
        {561, 176, true, 3, 1, 6, 3},      // left edge
        {593, 176, true, 3, 1, 6, 3},      // right edge
        {569, 170, true, 3, 1, 6, 3},      // top edge
        {569, 182, true, 3, 1, 6, 3},      // bottom edge
        {561.5f, 170.5f, true, 3, 1, 6, 2},
        {592.5f, 181.5f, true, 3, 1, 6, 4},
        {569, 176, true, 1, 1, 6, 1},      // at min
        {585, 176, true, 6, 1, 6, 6},      // at max
        {0, 0, false, 0, 1, 6, 1},         // out of range comes back pulled in
        {0, 0, false, 9, 1, 6, 6},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mouse " << c.mx << "," << c.my << " value " << c.value);
        if (c.click) Click(c.mx, c.my); else Point(c.mx, c.my);
        EXPECT_EQ(ButtonZone(561, 168, c.value, c.min, c.max), c.expected);
        input.EndUpdate();
    }
}

TEST_F(ScreenTest, ButtonAndFieldEdges) {
    struct Case {
        float mx, my;
        bool click;
        int button;       // BigButtonZone(516, 318, 1)
        bool field;       // ToInputField(0, 441)
    };
    const Case cases[] = {
        {540, 328, true, 1, false},
        {540, 328, false, 0, false},
        {516, 328, true, 0, false}, {570, 328, true, 0, false},
        {540, 320, true, 0, false}, {540, 336, true, 0, false},
        {516.5f, 320.5f, true, 1, false}, {569.5f, 335.5f, true, 1, false},
        {200, 450, true, 0, true},
        {200, 450, false, 0, false},
        {0, 450, true, 0, false}, {400, 450, true, 0, false},
        {200, 443, true, 0, false}, {200, 457, true, 0, false},
        {399.5f, 456.5f, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mouse " << c.mx << "," << c.my);
        if (c.click) Click(c.mx, c.my); else Point(c.mx, c.my);
        EXPECT_EQ(BigButtonZone(516, 318, 1), c.button);
        EXPECT_EQ(ToInputField(0, 441), c.field);
        input.EndUpdate();
    }
    // A right-button click is no click.
    input.MouseEvent(kEventMouseDown, 1, 540, 328);
    EXPECT_EQ(BigButtonZone(516, 318, 1), 0);
}

// WCAG contrast of two colours.
double Contrast(ColorBytes a, ColorBytes b) {
    auto lum = [](ColorBytes c) {
        auto ch = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Regression: the edit marker on the cursor bar had a contrast of 1.05 : 1, and
// notes went into the wrong column.
TEST_F(ScreenTest, TheEditCellStandsOutFromWhatIsAroundIt) {
    struct Case {
        int status, column, cursor;
        float x, y, w;  // the cell's box
    };
    const Case cases[] = {
        {0, 1, 1, 44, 14, 33},   {0, 2, 5, 77, 62, 11},  {2, 7, 32, 242, 386, 33},
        {2, 8, 9, 275, 110, 11},
        {0, 3, 33, 110, 14, 33},  // one past the last row: shown where the next key writes
    };
    const gxtkSurface* back = engine->Background->surface.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " column " << c.column
                                        << " cursor " << c.cursor);
        engine->STATUS = c.status;
        engine->EDIT_CHANNEL = c.column;
        engine->Cursorpos = c.cursor;
        const Frame f = Render();
        std::vector<RecordedQuad> boxes;
        for (const RecordedQuad& q : f.quads) {
            const ColorBytes k = UnpackColor(q.color);
            if (!q.surface && k.r > 200 && k.g > 150) boxes.push_back(q);
        }
        ASSERT_EQ(boxes.size(), 1u);
        const RecordedQuad& box = boxes[0];
        EXPECT_EQ(box.x0, c.x);
        EXPECT_EQ(box.y0, c.y);
        EXPECT_EQ(box.x1 - box.x0, c.w);
        EXPECT_EQ(box.y1 - box.y0, 12);
        const ColorBytes cell = UnpackColor(box.color);
        // Against the cursor bar and the background under and beside the box.
        if (c.status == 0) {
            const auto bars = QuadsIn(f, 82, 72, 74, false);
            ASSERT_EQ(bars.size(), 1u);
            EXPECT_EQ(bars[0].y0, box.y0) << "the bar and the cell share a row";
            EXPECT_GE(Contrast(cell, UnpackColor(bars[0].color)), 3.0);
        }
        for (int x : {static_cast<int>(box.x0) + 2, static_cast<int>(box.x1) + 3}) {
            const unsigned char* p = back->pixels + (static_cast<int>(box.y0) + 4) * back->width * back->depth +
                                     x * back->depth;
            EXPECT_GE(Contrast(cell, ColorBytes{p[0], p[1], p[2], 255}), 3.0) << "x " << x;
        }
        // The cell's text is dark on it, and the marker is still drawn.
        bool darkText = false;
        for (const RecordedQuad& q : f.quads) {
            if (q.surface && q.x0 >= box.x0 && q.x0 < box.x1 && q.y0 == box.y0 - 2) {
                darkText = darkText || Contrast(cell, UnpackColor(q.color)) >= 4.5;
            }
        }
        EXPECT_TRUE(darkText);
        EXPECT_FALSE(QuadsIn(f, 143, 31, 87, true).empty());
    }
    // No cell while playing or while a text field takes the keys.
    for (auto [status, field] : {std::pair{1, 0}, {0, 1}}) {
        engine->STATUS = status;
        engine->FilenameInputOn = field;
        const Frame f = Render();
        for (const RecordedQuad& q : f.quads) {
            const ColorBytes k = UnpackColor(q.color);
            EXPECT_FALSE(!q.surface && k.r > 200 && k.g > 150) << "status " << status;
        }
    }
}

// Regression: while playing the playing row had nothing to mark it, and the lines
// after row 1F showed the next pattern in memory instead of what plays next.
TEST_F(ScreenTest, PlayingRowAndTheRowsThatPlayNext) {
    engine->STATUS = 1;
    engine->Songlength = 3 * kRowsPerPattern;
    engine->Patterns[0] = 3;
    engine->Patterns[1] = 5;
    engine->Patterns[2] = 7;
    for (int p : {3, 5, 6, 7}) {
        for (int r = 0; r < 32; ++r) {
            engine->Track[1] = ChangeTrack(engine->Track[1], 32 * p + r + 1, "q");
            engine->OctaveTrack[1] = ChangeTrack(engine->OctaveTrack[1], 32 * p + r + 1, String(p % 4));
            engine->VolumeTrack[1] = ChangeTrack(engine->VolumeTrack[1], 32 * p + r + 1, Int2Char(p));
        }
    }
    struct Case {
        int pcount, i;
        int nextPattern;  // what the lines after 1F show
    };
    for (const Case& c : {Case{1, 20, 7}, Case{2, 30, 3}}) {
        SCOPED_TRACE(testing::Message() << "position " << c.pcount);
        engine->pcount = c.pcount;
        engine->ppos = engine->Patterns[static_cast<size_t>(c.pcount)] * 32;
        engine->i = c.i;
        const Frame f = Render();
        const int playing = engine->Patterns[static_cast<size_t>(c.pcount)];
        EXPECT_EQ(f.Line(12).substr(0, 9), Hex(c.i) + ": C-" + std::to_string(playing % 4 + 1) +
                                               Int2Char(playing).ToUtf8() + "0");
        // The top line is the playing row: a bar behind it, its text bright.
        const auto bars = QuadsIn(f, 110, 46, 82, false);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_EQ(bars[0].y0, 14);
        EXPECT_EQ(bars[0].x1, 297);
        EXPECT_GT(Contrast(f.ColorAt(12, 0), f.ColorAt(24, 0)), 1.5);
        const int first = 32 - c.i;  // the line of row 00 of the next pattern
        EXPECT_EQ(f.Line(12.0f * (first + 1)).substr(0, 9),
                  "00: C-" + std::to_string(c.nextPattern % 4 + 1) + Int2Char(c.nextPattern).ToUtf8() + "0");
        EXPECT_EQ(f.Line(12.0f * first).substr(0, 4), "1F: ");
    }
    // On standby the view is the current pattern and nothing is highlighted.
    engine->STATUS = 2;
    const Frame f = Render();
    EXPECT_TRUE(QuadsIn(f, 110, 46, 82, false).empty());
    EXPECT_EQ(f.Line(12.0f * 3).substr(0, 4), "00: ");  // i = 30: rows 1E, 1F, then 00 of 8
}

}  // namespace

namespace {

// Text drawn in one colour, line by line (keyed by y), columns by x / 11.
std::map<float, std::string> TextIn(const std::vector<RecordedQuad>& quads, gxtkSurface* font,
                                    int r, int g, int b) {
    std::map<float, std::string> lines;
    for (const RecordedQuad& q : quads) {
        if (q.surface != font || !SameColor(UnpackColor(q.color), r, g, b)) continue;
        const int glyph = static_cast<int>(std::lround(q.u0 * font->width / 11.0f));
        const size_t column = static_cast<size_t>(q.x0) / 11;
        std::string& line = lines[q.y0];
        if (line.size() <= column) line.resize(column + 1, ' ');
        line[column] = static_cast<char>(32 + glyph);
    }
    return lines;
}

bool HasLine(const std::map<float, std::string>& lines, const std::string& text) {
    for (const auto& [y, line] : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST_F(ScreenTest, F3ShowsTheKeyReferenceOverThePatternViewAndF3OrEscapeHidesIt) {
    auto press = [&](int key) {
        input.KeyEvent(kEventKeyDown, key);
        input.KeyEvent(kEventKeyUp, key);
        input.BeginUpdate();
        engine->OnUpdate();
        input.EndUpdate();
    };
    auto shown = [&] { return !QuadsIn(Render(), 24, 20, 30, false).empty(); };
    EXPECT_FALSE(shown());
    press(KEY_F3);
    const Frame f = Render();
    const std::vector<RecordedQuad> box = QuadsIn(f, 24, 20, 30, false);
    ASSERT_EQ(box.size(), 1u);
    // Over the pattern view, below the header and status line.
    EXPECT_EQ(box[0].x0, 0);
    EXPECT_EQ(box[0].y0, 12);
    EXPECT_GE(box[0].x1, 297);
    EXPECT_GE(box[0].y1, 384);
    EXPECT_EQ(f.quads.back().surface, engine->FONT->surface.get()) << "drawn last, over the rest";

    gxtkSurface* font = engine->FONT->surface.get();
    const auto headings = TextIn(f.quads, font, 236, 196, 96);
    const auto keys = TextIn(f.quads, font, 250, 248, 255);
    const auto briefs = TextIn(f.quads, font, 190, 186, 210);
    for (const char* group : {"Notes", "Cursor", "Transport", "Files", "Instruments", "Shortcuts"}) {
        EXPECT_TRUE(HasLine(headings, group)) << group;
    }
    for (const KeyCommand& c : KeyCommands()) {
        EXPECT_TRUE(HasLine(keys, c.key)) << c.key;
        EXPECT_TRUE(HasLine(briefs, c.brief)) << c.brief;
    }
    // Every line inside the window, the brief after its key on the same line.
    for (const auto& [y, line] : briefs) {
        EXPECT_LE(y + 12, 475) << line;
        EXPECT_LE(line.size(), 58u) << line;
        EXPECT_EQ(keys.count(y), 1u) << line;
    }

    press(KEY_F3);
    EXPECT_FALSE(shown()) << "F3 again hides it";
    press(KEY_F3);
    EXPECT_TRUE(shown());
    press(KEY_ESCAPE);
    EXPECT_FALSE(shown()) << "Escape hides it";
}
