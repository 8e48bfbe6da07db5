// Instruments as a song file may hold them: values no panel can set reach the
// voices held to the panel's ranges, so the song plays as its clamped copy does
// and never sends a rate or a level that is not finite.
#include "tracker/instrument.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "framework/input/input.h"
#include "tests/support/audio_calls.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/song_edit.h"
#include "tests/support/temp_dir.h"
#include "tracker/songfile.h"

namespace {

struct Stored {
    int number;
    std::array<int, 8> file;  // WAV, PWM, E2P, AMT, ENV, SPD, ARP, ARP
    std::array<int, 8> held;
};

// Instrument 1 is left out: the panel holds the selected instrument itself.
const Stored kInstruments[] = {
    {2, {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535}, {6, 15, 15, 15, 255, 15, 12, 12}},
    {3, {1, 0, 0, 2000, 1, 1, 65535, 65535}, {1, 0, 0, 15, 1, 1, 12, 12}},
    {4, {3, 900, 0, 65535, 0, 0, 5, 40000}, {3, 15, 0, 15, 1, 0, 5, 12}},
    {5, {0, 0, 16, 0, 0, 2, 0, 13}, {1, 0, 15, 0, 1, 2, 0, 12}},
    // Instrument 0 keeps its blank WAV 0 and ENV 0; the rest is held.
    {0, {0, 65535, 0, 65535, 0, 65535, 65535, 65535}, {0, 15, 0, 15, 0, 15, 12, 12}},
};

// The song saved with the given instrument values and loaded again, as a file
// brings them; then played from the start with every audio call recorded.
std::vector<AudioCall> PlayLoaded(bool held, AudioRecorder& audio, InputDevice& input) {
    auto e = MakeFreshEngine();
    Sound** sounds[] = {&e->Square, &e->Ramp, &e->Ramp2, &e->Saw, &e->Noise, &e->Bass};
    for (int k = 0; k < 6; ++k) *sounds[k] = audio.TestSound(k);
    for (const Stored& s : kInstruments) SetInstrument(*e, s.number, held ? s.held : s.file);
    e->spd = 3;
    const char* notes[] = {"y", "+", "q", "#", ".", "<", "p", "m"};
    for (int row = 0; row < 32; ++row) {
        const int n = 1 + row % 4;
        const int instrument = row % 9 < 5 ? 2 + row % 4 : 0;
        SetRow(*e, n, row, notes[row % 8], row % 3 ? "F" : "0", instrument, row % 7 == 0 ? 9 : row % 4);
    }
    if (SaveFile(*e, "extreme") != String("File Saved...")) ADD_FAILURE();
    if (LoadFile(*e, "extreme") != String("File Loaded...")) ADD_FAILURE();
    for (const Stored& s : kInstruments) {
        for (int j = 0; j < 8; ++j) {
            if (e->InsArrayData[static_cast<size_t>(8 * s.number + j)] != (held ? s.held : s.file)[j]) {
                ADD_FAILURE() << "instrument " << s.number << " value " << j << " not as stored";
            }
        }
    }
    audio.Take();
    input.KeyEvent(kEventKeyDown, KEY_F1);
    input.KeyEvent(kEventKeyUp, KEY_F1);
    for (int update = 0; update < 400; ++update) {
        input.BeginUpdate();
        e->OnUpdate();
        input.EndUpdate();
    }
    // The file's values stay as stored; only what reaches the voices is held.
    for (const Stored& s : kInstruments) {
        EXPECT_EQ(e->InsArrayData[static_cast<size_t>(8 * s.number + 3)], (held ? s.held : s.file)[3]);
    }
    return audio.Take();
}

TEST(LoadedInstruments, ValuesOutsideThePanelRangesPlayAsTheirHeldValues) {
    TempWorkDir dir;
    AudioRecorder audio;
    InputDevice input;
    SetInputDevice(&input);
    const std::vector<AudioCall> stored = PlayLoaded(false, audio, input);
    const std::vector<AudioCall> held = PlayLoaded(true, audio, input);
    SetInputDevice(nullptr);

    int rates = 0;
    for (const AudioCall& c : stored) {
        if (c.op == AudioCall::kRate) {
            ++rates;
            EXPECT_TRUE(std::isfinite(c.value) && c.value >= 0) << Describe(c);
        }
        if (c.op == AudioCall::kVolume) {
            EXPECT_TRUE(std::isfinite(c.value)) << Describe(c);
        }
    }
    EXPECT_GT(rates, 400) << "the arpeggios and slides move the pitch on every update";
    ASSERT_EQ(stored.size(), held.size());
    for (size_t k = 0; k < stored.size(); ++k) {
        ASSERT_EQ(Describe(stored[k]), Describe(held[k])) << "call " << k;
        ASSERT_TRUE(stored[k] == held[k]) << "call " << k;
    }
}

TEST(LoadedInstruments, InstrumentOfHoldsEveryValueAndReadsUnknownNumbersAsZero) {
    EngineState e;
    for (const Stored& s : kInstruments) SetInstrument(e, s.number, s.file);
    for (const Stored& s : kInstruments) {
        const Instrument i = InstrumentOf(e, s.number);
        EXPECT_EQ((std::array<int, 8>{i.wav, i.pwm, i.e2p, i.amt, i.env, i.spd, i.arp1, i.arp2}), s.held)
            << s.number;
    }
    for (int number : {-1, 32, 1000}) EXPECT_EQ(InstrumentOf(e, number).amt, 15) << number;
}

}  // namespace
