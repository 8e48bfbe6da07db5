// The resampler every voice uses: chosen by name, and heard as band-limited
// voices: the tracker's waveforms mixed at notes across the whole range keep their
// energy on the note's harmonics.
#include <gtest/gtest.h>

#include "tests/support/loopback.h"

#include <cmath>
#include <string>
#include <vector>

#include "framework/audio/audio.h"
#include "framework/audio/audio_device.h"
#include "framework/audio/openal_resampler.h"
#include "tests/support/spectrum.h"

namespace {

TEST(ChooseResampler, TakesTheTwentyThirdOrderSincOrTheBestPresent) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"1.19", {"Nearest", "Linear", "Cubic", "11th order Sinc", "23rd order Sinc"}, 4},
        {"later libraries list fast variants and longer filters",
         {"Nearest", "Linear", "Cubic", "11th order Sinc (fast)", "11th order Sinc", "23rd order Sinc (fast)",
          "23rd order Sinc", "48th order Sinc (fast)", "48th order Sinc"},
         6},
        {"no 23rd order: the highest sinc that is not a fast one",
         {"Nearest", "Linear", "11th order Sinc", "17th order Sinc (fast)"}, 2},
        {"no sinc at all: the last, best one", {"Point", "Linear", "Cubic"}, 2},
        {"nothing listed", {}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseResampler(c.names), c.chosen) << c.what;
}

constexpr int kHz = 48000;
constexpr double kMiddleC = 16744.0 / 64;  // the waveforms' pitch at rate 1

// The waveform pairs of WAV 1 to 5 mixed as the voice player starts them, with no
// detune: both voices at one rate, so every component of the sound is on the
// note's harmonics unless the resampling folds something back.
class BandLimit : public LoopbackTest {
protected:
    // The left channel of a steady note of the pair at the pitch index.
    std::vector<float> Note(Sound* main, Sound* partner, int pitch) {
        const float rate = static_cast<float>(std::pow(double(1.0594631f), pitch));
        SetChannelRate(1, rate);
        SetChannelRate(5, rate);
        PlaySound(main, 1, 1);
        if (partner) PlaySound(partner, 5, 1);
        std::vector<int16_t> out(2 * (2400 + 16384));
        RenderLoopback(device_, out.data(), 2400 + 16384);
        StopChannel(1);
        StopChannel(5);
        RenderLoopback(device_, out.data(), 960);  // the fade-out, not analysed
        std::vector<float> left(16384);
        for (size_t k = 0; k < left.size(); ++k) left[k] = out[2 * (2400 + k)] / 32768.0f;
        return left;
    }
};

TEST_F(BandLimit, EveryWaveformKeepsItsEnergyOnTheHarmonicsFromC0ToE5) {
    Sound* saw = Load("saw_64.wav");
    struct Wav {
        int number;
        Sound* main;
        Sound* partner;
    };
    const std::vector<Wav> wavs = {{1, Load("ramp_b_64.wav"), saw},
                                   {2, Load("ramp_c_64.wav"), saw},
                                   {3, Load("ramp_64.wav"), saw},
                                   {4, Load("tri_64.wav"), nullptr},
                                   {5, saw, nullptr}};
    // C-0, C-2, G-3, A#-4 and E-5: the ends of the range and the notes where the
    // linear resampler was worst (near E-5) and the sinc least good (A#-4).
    for (const Wav& w : wavs) {
        ASSERT_TRUE(w.main && saw);
        for (int pitch : {-24, 0, 19, 34, 40}) {
            const std::vector<float> x = Note(w.main, w.partner, pitch);
            const double f0 = kMiddleC * double(static_cast<float>(std::pow(double(1.0594631f), pitch)));
            EXPECT_GT(Rms(x, 0, x.size()), 0.02f) << "WAV " << w.number << " pitch " << pitch;
            EXPECT_LE(NonHarmonicDb(x, f0, kHz), -60.0) << "WAV " << w.number << " pitch " << pitch;
        }
    }
}

}  // namespace
