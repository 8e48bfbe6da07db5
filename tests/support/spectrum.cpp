/*
 * Computes measures on rendered sample buffers. NonHarmonicDb takes the largest power-of-two
 * prefix of the samples, applies a Blackman-Harris window, runs an in-place radix-2 FFT and
 * compares the power lying away from every multiple of f0 with the total. LargestStep, Rms and
 * Peak read a range of samples directly. The functions share no state.
 */
#include "tests/support/spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Needs a power-of-two size. The first loop reorders entries into bit-reversed index order (for n
// = 8 it swaps 1 and 4, and 3 and 6). The butterflies then double len up to n, giving an unscaled
// forward transform.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w1 = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k, w *= w1) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

double NonHarmonicDb(const std::vector<float>& x, double f0, double hertz) {
    size_t n = 1;
    while (2 * n <= x.size()) n *= 2;
    std::vector<std::complex<double>> a(n);
    for (size_t k = 0; k < n; ++k) {
        const double t = 2 * kPi * double(k) / double(n);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[k] = w * x[k];
    }
    Fft(a);
    const double bin = hertz / double(n);
    // The window's main lobe is four bins either side; one more for safety.
    const double reach = 5 * bin;
    double total = 0, off = 0;
    // Only bins up to n/2 are summed, because a real signal's upper half mirrors them. Bin 0
    // rounds to h = 0, so DC counts as a harmonic.
    for (size_t k = 0; k <= n / 2; ++k) {
        const double power = std::norm(a[k]);
        const double f = double(k) * bin;
        const double h = std::round(f / f0);
        total += power;
        if (std::fabs(f - h * f0) > reach) off += power;
    }
    if (total <= 0) return 0;
    // The floor keeps log10 finite when no power lies off the harmonics.
    return 10 * std::log10(std::max(off, 1e-30) / total);
}

float LargestStep(const std::vector<float>& x, size_t from, size_t count) {
    float step = 0;
    // Starts at 1 or later so that x[k - 1] exists, and stops at the end of x even when count
    // reaches past it.
    for (size_t k = std::max<size_t>(from, 1); k < from + count && k < x.size(); ++k) {
        step = std::max(step, std::fabs(x[k] - x[k - 1]));
    }
    return step;
}

float Rms(const std::vector<float>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t k = from; k < from + count; ++k) sum += double(x[k]) * x[k];
    return static_cast<float>(std::sqrt(sum / double(count)));
}

float Peak(const std::vector<float>& x, size_t from, size_t count) {
    float peak = 0;
    for (size_t k = from; k < from + count; ++k) peak = std::max(peak, std::fabs(x[k]));
    return peak;
}
