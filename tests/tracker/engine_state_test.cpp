// The engine's start-up state: the blank song, an empty edit history and the start values.
#include "tracker/engine.h"

#include <gtest/gtest.h>

#include "tests/support/fresh_engine.h"

namespace {

TEST(EngineState, BlankSongAfterCreate) {
    auto engine = MakeFreshEngine();
    const SoundEngine& e = *engine;
    // Channels are numbered from 1 to kChannels, so slot 0 of each track array is never checked
    // here.
    for (int n = 1; n <= kChannels; ++n) {
        // ASSERT stops the test at the first track whose length is not kTrackLength, before any
        // contents are compared.
        for (const String* t : {&e.Track[n], &e.VolumeTrack[n], &e.InstTrack[n], &e.OctaveTrack[n]}) {
            ASSERT_EQ(t->Length(), kTrackLength);
        }
        EXPECT_EQ(e.Track[n], String(std::u16string(kTrackLength, u'.')));
        EXPECT_EQ(e.VolumeTrack[n], String(std::u16string(kTrackLength, u'0')));
        // The instrument and octave tracks are compared with the volume track, so all three must
        // be kTrackLength '0' characters.
        EXPECT_EQ(e.InstTrack[n], e.VolumeTrack[n]);
        EXPECT_EQ(e.OctaveTrack[n], e.VolumeTrack[n]);
        EXPECT_FLOAT_EQ(e.CHOn[n], 1.0f);
    }
    EXPECT_EQ(e.History.UndoSteps(), 0u);
    EXPECT_EQ(e.History.RedoSteps(), 0u);
}

TEST(EngineState, StartValuesAfterCreate) {
    auto engine = MakeFreshEngine();
    const SoundEngine& e = *engine;
    EXPECT_EQ(e.StatusInfo, String("Standby..."));
    EXPECT_EQ(e.STATUS, 2);
    EXPECT_EQ(e.EDIT_CHANNEL, 1);
    EXPECT_EQ(e.Cursorpos, 1);
    EXPECT_EQ(e.WavInit, 1);
    EXPECT_EQ(e.oct[0], 2);
    EXPECT_FLOAT_EQ(e.spd, 5.0f);
    EXPECT_EQ(e.Songlength, 32);
    EXPECT_EQ(UpdateRate(), 50);
    // ASSERT stops at the first nonzero entry rather than reporting every one.
    for (int v : e.Patterns) ASSERT_EQ(v, 0);
    for (int v : e.InsArrayData) ASSERT_EQ(v, 0);
    for (const String& d : e.Descriptions) ASSERT_TRUE(d.Empty());
}

}  // namespace
