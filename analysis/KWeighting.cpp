/*
 * Computes the coefficients of the two K-weighting filters for a given sample rate, writing them
 * into a Biquad and leaving its state alone.
 */
#include "analysis/KWeighting.h"

#include <cmath>

namespace sx
{

void designKWeightingShelf (Biquad& section, double sampleRate)
{
    // f0 = 1681.974450955533 Hz, gain 3.999843853973347 dB, Q 0.7071752369554196.
    const double K = std::tan (5284.078578647628 / sampleRate);
    // Vh is the shelf's linear gain, 10 to the power of gain / 20, about 1.58; low frequencies
    // pass at gain 1.
    const double Vh = std::pow (10.0, 0.19999219269866736);
    const double Vb = std::pow (Vh, 0.4996667741545416);
    const double Q = 0.7071752369554196;
    const double a0 = 1.0 + K / Q + K * K;

    section.b0 = (Vh + Vb * K / Q + K * K) / a0;
    section.b1 = 2.0 * (K * K - Vh) / a0;
    section.b2 = (Vh - Vb * K / Q + K * K) / a0;
    section.a1 = 2.0 * (K * K - 1.0) / a0;
    section.a2 = (1.0 - K / Q + K * K) / a0;
}

void designKWeightingHighPass (Biquad& section, double sampleRate)
{
    // f0 = 38.13547087602444 Hz, Q 0.5003270373238773; the numerator stays 1, -2, 1.
    const double K = std::tan (119.8061151453059 / sampleRate);
    const double Q = 0.5003270373238773;
    const double d = 1.0 + K / Q + K * K;

    section.b0 = 1.0;
    section.b1 = -2.0;
    section.b2 = 1.0;
    // Only the denominator is divided by d, so the gain at the top of the band is d itself, about
    // 1.005 at 44.1 kHz.
    section.a1 = 2.0 * (K * K - 1.0) / d;
    section.a2 = (1.0 - K / Q + K * K) / d;
}

} // namespace sx
