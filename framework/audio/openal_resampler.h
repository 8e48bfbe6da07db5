// Which of OpenAL Soft's resamplers every voice uses: the 23rd-order sinc, which
// keeps the looped single-cycle waveforms band-limited at every rate the tracker
// plays, or the best one the installed library has.
#pragma once

#include <string>
#include <vector>

// The index, among the resampler names the library lists (in its order, worst
// first), of "23rd order Sinc"; failing that, of the highest-order sinc that is
// not a "fast" variant; failing that, the last one. -1 for an empty list.
int ChooseResampler(const std::vector<std::string>& names);

// The chosen resampler of the current context, or -1 when the library cannot
// choose one per voice (AL_SOFT_source_resampler missing).
int BestResampler();
