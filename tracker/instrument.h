// An instrument's eight parameters as the voices use them: each held to the
// range the panel shows, whatever a loaded song stored.
#pragma once

#include "tracker/state.h"

// Offsets of an instrument's parameters within its eight entries of InsArrayData.
enum InstrumentParam { kWav = 0, kPwm = 1, kE2p = 2, kAmt = 3, kEnv = 4, kSpd = 5, kArp1 = 6, kArp2 = 7 };

struct ParamRange {
    int min, max;
};

// The panel's range of each parameter, by offset.
constexpr ParamRange kParamRanges[8] = {
    {1, 6}, {0, 15}, {0, 15}, {0, 15}, {1, 255}, {0, 15}, {0, 12}, {0, 12},
};

struct Instrument {
    int wav, pwm, e2p, amt, env, spd, arp1, arp2;
};

// Instrument `number` (0 to 31; anything else reads as 0) with every value held
// to its range. Instrument 0 is never on the panel: it is what a channel plays
// before any row names an instrument, and its blank WAV 0 (no waveform) and
// ENV 0 (silence) keep their meaning; its other values are held like the rest.
Instrument InstrumentOf(const EngineState& e, int number);
