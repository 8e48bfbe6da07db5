// Instruments held to the panel's ranges where the voices use them. The song
// keeps what its file stored; only what reaches the sound is held, so that no
// stored value can make a rate or a level that is not finite.
#include "tracker/instrument.h"

#include <algorithm>

namespace {

int Held(int value, InstrumentParam param, int number) {
    ParamRange range = kParamRanges[param];
    if (number == 0 && (param == kWav || param == kEnv)) range.min = 0;
    return std::clamp(value, range.min, range.max);
}

}  // namespace

Instrument InstrumentOf(const EngineState& e, int number) {
    // Instrument numbers come from cells (0 to 31) or the panel (1 to 31); anything
    // else names the silent instrument 0 rather than reading past the table.
    if (number < 0 || number >= kInstruments) number = 0;
    const int* v = &e.InsArrayData[static_cast<size_t>(number) * 8];
    return {Held(v[kWav], kWav, number),   Held(v[kPwm], kPwm, number),   Held(v[kE2p], kE2p, number),
            Held(v[kAmt], kAmt, number),   Held(v[kEnv], kEnv, number),   Held(v[kSpd], kSpd, number),
            Held(v[kArp1], kArp1, number), Held(v[kArp2], kArp2, number)};
}
