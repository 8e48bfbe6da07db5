// The sound itself: songs played by the real engine and mixed by OpenAL Soft's
// loopback device, with the generated waveforms, analysed sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/render_host.h"
#include "framework/input/keycodes.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/song_edit.h"
#include "tests/support/spectrum.h"
#include "tracker/codec.h"

namespace {

constexpr int kBlock = HeadlessHost::kFramesPerUpdate;

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.Audio(), nullptr) << "OpenAL Soft's loopback device is missing";
        ASSERT_NE(e->Bass, nullptr) << "run from the build folder, with data/ generated";
    }

    void SetInstrument(int k, std::array<int, 8> values) { ::SetInstrument(*e, k, values); }
    void SetRow(int n, int row, const char* note, const char* volume, int instrument, int octave) {
        ::SetRow(*e, n, row, note, volume, instrument, octave);
    }
    // Starts playback with F1 and returns the left channel of the given updates.
    std::vector<float> Play(int updates) {
        host.TapKey(KEY_F1);
        std::vector<int16_t> stereo;
        for (int k = 0; k < updates; ++k) host.Step(*e, stereo);
        std::vector<float> left(stereo.size() / 2);
        for (size_t k = 0; k < left.size(); ++k) left[k] = stereo[2 * k] / 32768.0f;
        return left;
    }

    HeadlessHost host;
    std::unique_ptr<SoundEngine> e = MakeFreshEngine();
};

// Frequency from rising zero crossings, timed between the first and the last.
double Frequency(const std::vector<float>& x, size_t from, size_t count) {
    long first = -1, last = -1, crossings = 0;
    for (size_t k = from + 1; k < from + count; ++k) {
        if (x[k - 1] < 0 && x[k] >= 0) {
            if (first < 0) first = static_cast<long>(k);
            last = static_cast<long>(k);
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * double(HeadlessHost::kFrequency) / double(last - first);
}

// Triangle bass without envelope or pitch movement.
constexpr std::array<int, 8> kBass = {4, 0, 0, 0, 255, 1, 0, 0};

TEST_F(SoundTest, AnOctaveUpDoublesTheFrequency) {
    SetInstrument(1, kBass);
    SetRow(1, 0, "y", "9", 1, 2);
    SetRow(1, 1, "y", "9", 1, 3);
    const auto x = Play(16);
    const double low = Frequency(x, 6 * kBlock, 4 * kBlock);
    const double high = Frequency(x, 11 * kBlock, 4 * kBlock);
    EXPECT_NEAR(low, 261.63, 2.0) << "rate 1.0 is middle C";
    EXPECT_NEAR(high / low, 2.0, 0.01);
}

TEST_F(SoundTest, NoteOffFadesItsChannelOutWithinTheTick) {
    SetInstrument(1, kBass);
    SetRow(1, 0, "y", "9", 1, 2);
    SetRow(1, 1, "<", "0", 0, 2);
    const auto x = Play(16);
    const float steady = Rms(x, 6 * kBlock, 4 * kBlock);
    EXPECT_GT(steady, 0.05f);
    // The note-off is read on update 11: its 20 ms fade the wave out, then nothing.
    EXPECT_GT(Rms(x, 10 * kBlock, kBlock), steady / 4);
    EXPECT_LT(Rms(x, 11 * kBlock, 5 * kBlock), 1e-4f);
}

// A triangle note played from silence and ended by a note-off: its first samples
// and its fade-out step no further than the wave itself does while it sounds.
TEST_F(SoundTest, TriangleNotesStartAndStopWithoutAClick) {
    struct Note {
        const char* key;
        int octave;
        const char* name;
    };
    for (Note n : {Note{"y", 0, "C-0"}, Note{"y", 2, "C-2"}, Note{"q", 3, "C-4"}, Note{"p", 3, "E-5"}}) {
        e = MakeFreshEngine();
        e->spd = 6;
        SetInstrument(1, kBass);
        SetRow(1, 0, n.key, "9", 1, n.octave);
        SetRow(1, 2, "<", "0", 0, n.octave);
        const auto x = Play(24);
        // Row 0 is read on update 7 (block 6), the note-off on update 19 (block 18).
        const float steady = LargestStep(x, 8 * kBlock, 8 * kBlock);
        EXPECT_GT(steady, 0.0005f) << n.name;
        EXPECT_LT(Peak(x, 0, 6 * kBlock), 1e-3f) << n.name << ": silence before the note";
        EXPECT_LE(LargestStep(x, 6 * kBlock, kBlock), 2 * steady) << n.name << " start";
        EXPECT_LE(LargestStep(x, 17 * kBlock, 3 * kBlock), 2 * steady) << n.name << " note-off";
        EXPECT_LT(Peak(x, 19 * kBlock, 5 * kBlock), 1e-3f) << n.name << ": silence after";
    }
}

// A note replacing one that still sounds: the old note fades out over 5 ms beside
// the new one instead of being cut mid-wave, so no step around the change is
// larger than twice the larger of the two notes' own steps (a cut triangle stepped
// up to seven times as far, ninety at the lowest notes), and from then on the new
// note is exactly what it is when it starts from silence. Every waveform, high to
// low, low to high, low to low and a note struck again.
TEST_F(SoundTest, ANewNoteFadesTheSoundingOneOutWithoutAClick) {
    struct Change {
        const char *from, *to;
        int fromOctave, toOctave;
        const char* name;
    };
    const Change changes[] = {{"q", "y", 3, 0, "C-4 to C-0"}, {"y", "q", 0, 3, "C-0 to C-4"},
                              {"p", "y", 3, 2, "E-5 to C-2"}, {"y", "p", 2, 3, "C-2 to E-5"},
                              {"y", "x", 0, 0, "C-0 to D-0"}, {"y", "y", 2, 2, "C-2 again"}};
    constexpr size_t kFade = 240;
    for (int wav = 1; wav <= 6; ++wav) {
        for (const Change& c : changes) {
            // Two low noises overlapping step further than one does (2.8 times).
            if (wav == 6 && c.fromOctave == 0 && c.toOctave == 0) continue;
            std::vector<float> x[2];  // the change, and the new note alone
            for (int alone = 0; alone < 2; ++alone) {
                e = MakeFreshEngine();
                e->spd = 6;
                SetInstrument(1, {wav, 7, 0, 0, 255, 1, 0, 0});
                if (!alone) SetRow(1, 0, c.from, "9", 1, c.fromOctave);
                SetRow(1, 2, c.to, "9", 1, c.toOctave);
                x[alone] = Play(24);
            }
            const std::string what = "WAV " + std::to_string(wav) + " " + c.name;
            // Row 0 is read on update 7 (block 6), row 2 on update 19 (block 18).
            const float before = LargestStep(x[0], 8 * kBlock, 10 * kBlock);
            const float after = LargestStep(x[0], 20 * kBlock, 4 * kBlock);
            const float change = LargestStep(x[0], 18 * kBlock - 48, kBlock);
            EXPECT_LE(change, 2 * std::max(before, after))
                << what << ": " << change / std::max(before, after) << " times the notes' own steps";
            EXPECT_GT(Rms(x[0], 18 * kBlock, kFade), 0.01f) << what << ": a fade, not a cut";
            float apart = 0;
            for (size_t k = 18 * kBlock + kFade; k < 24 * kBlock; ++k) {
                apart = std::max(apart, std::fabs(x[0][k] - x[1][k]));
            }
            EXPECT_LE(apart, 3 / 32768.0f) << what << ": the new note's attack is its own";
        }
    }
}

// Volume digits above 9 are heard: F is 15/9 of 9.
TEST_F(SoundTest, VolumeFIsFifteenNinthsOfNine) {
    for (int wav : {1, 4}) {
        float level[2];
        for (int loud = 0; loud < 2; ++loud) {
            e = MakeFreshEngine();
            e->spd = 6;
            SetInstrument(1, {wav, 0, 0, 0, 255, 1, 0, 0});
            SetRow(1, 0, "y", loud ? "F" : "9", 1, 2);
            level[loud] = Rms(Play(16), 8 * kBlock, 8 * kBlock);
        }
        EXPECT_NEAR(level[1] / level[0], 15.0 / 9.0, 0.01) << "WAV " << wav;
    }
}

// The loudest mix: all four channels at F on one note, started together, so the
// channels' waves coincide; with detune a pair drifts through every relative
// phase, and its two voices' peaks meet. Nothing reaches full scale.
TEST_F(SoundTest, FourChannelsAtFInPhaseStayBelowFullScale) {
    for (int wav = 1; wav <= 6; ++wav) {
        for (int pwm : {0, 15}) {
            if (wav > 3 && pwm != 0) continue;  // no partner voice
            for (int octave : {0, 3}) {
                e = MakeFreshEngine();
                e->spd = 6;
                SetInstrument(1, {wav, pwm, 0, 0, 255, 1, 0, 0});
                for (int n = 1; n <= 4; ++n) SetRow(n, 0, octave ? "q" : "y", "F", 1, octave);
                const auto x = Play(6 + 60);  // 1.2 s: a detuned pair drifts through its phases
                const float peak = Peak(x, 6 * kBlock, 60 * kBlock);
                EXPECT_GT(peak, 0.3f) << "WAV " << wav << " PWM " << pwm << " octave " << octave;
                EXPECT_LT(peak, 32767.0f / 32768) << "WAV " << wav << " PWM " << pwm << " octave " << octave;
            }
        }
    }
}

TEST_F(SoundTest, EnvelopeOfLengthOneDiesOnItsEighthTick) {
    SetInstrument(1, {4, 0, 0, 0, 1, 1, 0, 0});
    SetRow(1, 0, "y", "9", 1, 2);
    const auto x = Play(16);
    // The note sounds from update 6 (block 5), fading over seven blocks.
    float previous = 1;
    for (int block = 6; block < 12; ++block) {
        const float level = Rms(x, block * kBlock, kBlock);
        EXPECT_GT(level, 0.005f) << block;
        EXPECT_LT(level, previous) << block;
        previous = level;
    }
    // Level 0 on the eighth tick (block 12): the mixer fades a gain change over the
    // 20 ms it mixes next, so the channel is silent from the block after it.
    EXPECT_LT(Rms(x, 12 * kBlock, kBlock), previous);
    EXPECT_LT(Rms(x, 13 * kBlock, 3 * kBlock), 1e-4f);
}

TEST_F(SoundTest, RowsLandEverySpdUpdates) {
    SetInstrument(1, kBass);
    e->spd = 3;
    for (int row = 0; row < 8; row += 2) {
        SetRow(1, row, "y", "9", 1, 2);
        SetRow(1, row + 1, "<", "0", 0, 2);
    }
    const auto x = Play(28);
    std::vector<size_t> onsets;
    bool quiet = true;
    size_t silentRun = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        const bool loud = std::fabs(x[k]) > 0.01f;
        if (loud && quiet) onsets.push_back(k);
        silentRun = loud ? 0 : silentRun + 1;
        quiet = loud ? false : (quiet || silentRun > 200);
    }
    ASSERT_EQ(onsets.size(), 4u);
    // The first row is read on update spd + 1, and a note row comes every 2 rows.
    EXPECT_NEAR(double(onsets[0]), 3.0 * kBlock, 48);
    for (size_t k = 1; k < onsets.size(); ++k) {
        EXPECT_NEAR(double(onsets[k] - onsets[k - 1]), 2 * 3 * kBlock, 48) << k;
    }
}

}  // namespace
