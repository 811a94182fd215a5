/*
 * Compares sx::fftMagnitudes bit for bit with two references: the output of JUCE's frequency-only
 * transform for random frames, and std::hypot for infinite, NaN, huge, denormal and signed-zero
 * parts. Both tests pass real and imaginary floats in turn, and bits makes the results comparable
 * as integers.
 */
#include "analysis/FftMagnitudes.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

std::uint32_t bits (float f)
{
    std::uint32_t u;
    // Copying the bytes gives the exact representation, so -0.0f and 0.0f differ here although ==
    // calls them equal.
    std::memcpy (&u, &f, sizeof u);
    return u;
}

TEST (FftMagnitudes, EqualJucesFrequencyOnlyTransformBitForBit)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent (-40, 20);

    for (int order : {11, 13})
    {
        const int size = 1 << order;
        juce::dsp::FFT fft (order);
        // JUCE transforms in place and needs room for twice the size in floats; the samples fill
        // the first half.
        std::vector<float> frame ((size_t)size * 2), expected, transform, magnitudes ((size_t)size);

        for (int trial = 0; trial < 200; ++trial)
        {
            // Levels from far below to far above full scale, so the bins span many exponents.
            const float gain = std::ldexp (1.0f, exponent (random));
            std::fill (frame.begin(), frame.end(), 0.0f);

            for (int n = 0; n < size; ++n)
                frame[(size_t)n] = sample (random) * gain;

            expected = transform = frame;
            fft.performFrequencyOnlyForwardTransform (expected.data(), true);
            fft.performRealOnlyForwardTransform (transform.data(), true);
            sx::fftMagnitudes (transform.data(), 0, size / 2 + 1, magnitudes.data());

            for (int k = 0; k <= size / 2; ++k)
                ASSERT_EQ (bits (magnitudes[(size_t)k]), bits (expected[(size_t)k]))
                    << "order " << order << ", trial " << trial << ", bin " << k;
        }
    }
}

TEST (FftMagnitudes, NonFiniteAndExtremePartsAsHypot)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // hypot gives infinity for an infinite part even beside a NaN, so {inf, nan} takes the exact
    // branch below. The tiny pair would vanish to 0 if squared in float.
    const std::vector<std::pair<float, float>> pairs = {{inf, nan}, {nan, -inf},  {nan, 1.0f},   {inf, 2.0f},
                                                        {big, big}, {tiny, tiny}, {-0.0f, 0.0f}, {3.0f, -4.0f}};

    std::vector<float> transform, magnitudes (pairs.size());

    for (const auto& [re, im] : pairs)
    {
        transform.push_back (re);
        transform.push_back (im);
    }

    sx::fftMagnitudes (transform.data(), 0, (int)pairs.size(), magnitudes.data());

    for (size_t k = 0; k < pairs.size(); ++k)
    {
        const float expected = std::hypot (pairs[k].first, pairs[k].second);

        // NaN has many bit patterns, so only its being NaN is compared.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (magnitudes[k])) << k;
        else
            EXPECT_EQ (bits (magnitudes[k]), bits (expected)) << k;
    }
}

} // namespace
