// Measures on rendered sound: how much of a tone's energy lies off its harmonics
// (aliasing), and the steps between neighbouring samples (clicks).
#pragma once

#include <cstddef>
#include <vector>

// The share of the energy of x (sampled at hertz) that is not within a few bins
// of a multiple of f0 (DC included), in dB (-60 means a millionth). x is cut to
// the largest power of two and windowed (4-term Blackman-Harris, sidelobes below
// -92 dB), so what is found off the harmonics is in the signal.
double NonHarmonicDb(const std::vector<float>& x, double f0, double hertz);

// The largest absolute difference between neighbouring samples among the count
// samples from from (the step into x[from] included when from > 0).
float LargestStep(const std::vector<float>& x, size_t from, size_t count);

// Root mean square and absolute peak of count samples from from.
float Rms(const std::vector<float>& x, size_t from, size_t count);
float Peak(const std::vector<float>& x, size_t from, size_t count);
