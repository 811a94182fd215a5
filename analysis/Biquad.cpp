/*
 * Designs second-order low-pass and high-pass sections for Biquad::process. Both designers take
 * the same poles from prewarp and setDenominator and differ only in the numerator, and every
 * coefficient is divided by a0 because process has no a0 term.
 */
#include "analysis/Biquad.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace sx
{

namespace
{
    struct Prewarp
    {
        double c, alpha, a0;
    };

    Prewarp prewarp (double sampleRate, double frequency, double q)
    {
        const double w0 = frequency * juce::MathConstants<double>::twoPi / sampleRate;
        const double c = std::cos (w0);
        const double alpha = std::sin (w0) / (q + q);
        return {c, alpha, 1.0 + alpha};
    }

    void setDenominator (Biquad& section, const Prewarp& p)
    {
        section.a1 = -2.0 * p.c / p.a0;
        section.a2 = (1.0 - p.alpha) / p.a0;
    }
} // namespace

void Biquad::makeLowPass (Biquad& section, double sampleRate, double frequency, double q)
{
    const auto p = prewarp (sampleRate, frequency, q);
    setDenominator (section, p);
    // The numerator sums to the same value as 1 + a1 + a2, so the gain at 0 Hz is 1.
    section.b0 = (1.0 - p.c) * 0.5 / p.a0;
    section.b1 = (1.0 - p.c) / p.a0;
    section.b2 = section.b0;
}

void Biquad::makeHighPass (Biquad& section, double sampleRate, double frequency, double q)
{
    const auto p = prewarp (sampleRate, frequency, q);
    setDenominator (section, p);
    // These three terms sum to zero, which blocks 0 Hz.
    section.b0 = (1.0 + p.c) * 0.5 / p.a0;
    section.b1 = -(1.0 + p.c) / p.a0;
    section.b2 = section.b0;
}

} // namespace sx
