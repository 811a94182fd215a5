/*
 * Checks the filter section from two sides: sums of its coefficients give the exact response at 0
 * Hz and Nyquist, and sines run through it give the gain in between. A section carries its
 * coefficients together with two state values, s1 and s2, so running it changes it.
 */
#include "analysis/Biquad.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{

// Steady-state gain of a section for a sine, measured by running it.
double measuredGain (sx::Biquad section, double sampleRate, double frequency)
{
    // The section came by value, so the caller's state is untouched by the run.
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    double peak = 0.0;

    for (int n = 0; n < 20000; ++n)
    {
        const double y = sx::Biquad::process (section, std::sin (w * n));

        // The first 10000 samples let the start-up transient die away; the peak comes from the
        // rest, over ten full periods even at 50 Hz.
        if (n >= 10000)
            peak = std::max (peak, std::abs (y));
    }

    return peak;
}

TEST (Biquad, UndesignedSectionPassesInputExactly)
{
    sx::Biquad section;

    // One section takes all the values in turn, so an earlier input that left a trace in the state
    // would spoil the exact comparison.
    for (double x : {0.0, 1.0, -0.3, 1e-30, 12345.678})
        EXPECT_EQ (sx::Biquad::process (section, x), x);
}

TEST (Biquad, LowAndHighPassResponses)
{
    sx::Biquad lp, hp;
    sx::Biquad::makeLowPass (lp, 48000.0, 1000.0, 0.7071);
    sx::Biquad::makeHighPass (hp, 48000.0, 1000.0, 0.7071);

    EXPECT_NEAR (lp.b0 + lp.b1 + lp.b2, 1.0 + lp.a1 + lp.a2, 1e-15); // unity at 0 Hz
    EXPECT_NEAR (hp.b0 + hp.b1 + hp.b2, 0.0, 1e-15);                 // nothing at 0 Hz
    EXPECT_NEAR (hp.b0 - hp.b1 + hp.b2, 1.0 - hp.a1 + hp.a2, 1e-15); // unity at Nyquist

    // At the cutoff the gain equals the Q given, and 20 * log10(0.7071) is -3.01 dB.
    EXPECT_NEAR (20.0 * std::log10 (measuredGain (lp, 48000.0, 1000.0)), -3.01, 0.01);
    EXPECT_NEAR (20.0 * std::log10 (measuredGain (hp, 48000.0, 1000.0)), -3.01, 0.01);
    EXPECT_NEAR (measuredGain (lp, 48000.0, 50.0), 1.0, 1e-3);
    EXPECT_NEAR (measuredGain (hp, 48000.0, 15000.0), 1.0, 1e-2);
}

TEST (Biquad, RedesignKeepsState)
{
    sx::Biquad section;
    sx::Biquad::makeLowPass (section, 48000.0, 1000.0, 0.7071);

    for (int n = 0; n < 10; ++n)
        sx::Biquad::process (section, 1.0);

    const double s1 = section.s1, s2 = section.s2;
    sx::Biquad::makeHighPass (section, 44100.0, 200.0, 0.5);
    EXPECT_EQ (section.s1, s1);
    EXPECT_EQ (section.s2, s2);
    // Guards the two comparisons above, which would prove nothing if the state were still zero.
    EXPECT_NE (s1, 0.0);
}

} // namespace
