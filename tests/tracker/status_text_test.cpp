// Every status text fits the status field: drawn by the screen in the program's
// font, no glyph of it may reach past the window's right edge, at every length
// of name it can carry.
#include "tracker/status_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/user_folder.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/recording_graphics.h"
#include "tests/support/fresh_engine.h"

namespace {

class StatusTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGraphicsModule();
        SetGraphicsDevice(&device);
        engine = MakeFreshEngine();
        ASSERT_NE(engine->FONT, nullptr) << "data/nufofont.png missing";
    }
    void TearDown() override { ResetGraphicsModule(); }

    // The status text's glyphs as the screen draws them: their count and the
    // right edge of the last one.
    void Measure(const String& text, int& glyphs, float& right) {
        engine->StatusInfo = text;
        device.Clear();
        device.BeginRender();
        BeginRender();
        engine->OnRender();
        EndRender();
        device.EndRender();
        glyphs = 0;
        right = 0;
        for (const RecordedQuad& q : device.Quads()) {
            const ColorBytes c = UnpackColor(q.color);
            if (q.surface != engine->FONT->surface.get() || c.r != 171 || c.g != 37 || c.b != 104) continue;
            ++glyphs;
            right = std::max(right, q.x1);
        }
    }

    void ExpectFits(const String& text) {
        int glyphs = 0;
        float right = 0;
        Measure(text, glyphs, right);
        // The field follows 43 blank cells on the header's line.
        EXPECT_EQ(glyphs, 43 + text.Length()) << text.ToUtf8();
        EXPECT_LE(right, 640.0f) << '"' << text.ToUtf8() << "\" runs past the window";
    }

    RecordingGraphics device;
    std::unique_ptr<SoundEngine> engine;
};

TEST_F(StatusTextTest, EveryTextFitsTheFieldAtEveryNameLength) {
    for (const char* text : kFixedStatusTexts) ExpectFits(text);
    // What the start of the program a user starts says about the songs folder.
    for (const char* text : {kNoSongsFolder, kSongsReadOnly}) ExpectFits(text);
    for (int percent = 0; percent <= 100; ++percent) ExpectFits(ExportProgressText(percent));
    std::string name;
    for (int length = 1; length <= 32; ++length) {
        name += static_cast<char>('a' + length % 26);
        ExpectFits(StatusWithName(kExportedText, String(name) + ".wav"));
        ExpectFits(StatusWithName(kRecoveredText, String(name)));
    }
    // The name goes in where it fits.
    EXPECT_EQ(StatusWithName(kExportedText, "ab.wav"), String("Exported ab.wav"));
    EXPECT_EQ(StatusWithName(kExportedText, "abc.wav"), String("Exported"));

    // The check itself: one character more runs past the edge.
    int glyphs = 0;
    float right = 0;
    Measure(String(std::string(kStatusWidth + 1, 'x')), glyphs, right);
    EXPECT_GT(right, 640.0f);
}

}  // namespace
