/*
 * Feeds known signals to the true peak meter and compares its readings with values worked out from
 * its own filter taps or from theory. The filter has four phases of twelve taps, and each reading
 * is the largest absolute output among them.
 */
#include "analysis/TruePeakMeter.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace
{

TEST (TruePeakMeter, FirstSampleAgainstZeroHistory)
{
    sx::TruePeakMeter meter;
    float expected = 0.0f;

    for (int p = 0; p < 4; ++p)
        expected = std::max (expected, std::abs (meter.tap (p, 0)));

    EXPECT_FLOAT_EQ (meter.process (1.0f), expected);
    EXPECT_LT (expected, 0.01f); // the prototype's first taps are tiny
}

// Twenty samples are more than the twelve taps, so the history holds nothing but ones and each
// phase outputs its tap sum.
TEST (TruePeakMeter, ConstantInputGivesLargestPhaseSum)
{
    sx::TruePeakMeter meter;
    float expected = 0.0f;

    for (int p = 0; p < 4; ++p)
    {
        float sum = 0.0f;

        for (int k = 0; k < 12; ++k)
            sum += meter.tap (p, k);

        expected = std::max (expected, std::abs (sum));
    }

    float out = 0.0f;

    for (int n = 0; n < 20; ++n)
        out = meter.process (1.0f);

    EXPECT_FLOAT_EQ (out, expected);
    EXPECT_NEAR (out, 1.0f, 0.02f);
}

// The samples fall at about 0.707 on either side of zero while the wave peaks at 1.0 between them.
TEST (TruePeakMeter, QuarterRateSineOffTheCrestsReadsNearFullScale)
{
    sx::TruePeakMeter meter;
    float peak = 0.0f;

    for (int n = 0; n < 200; ++n)
    {
        const float x =
            (float)std::sin (juce::MathConstants<double>::pi / 2.0 * n + juce::MathConstants<double>::pi / 4.0);
        const float out = meter.process (x);

        // Skips readings taken while the history still contains its initial zeros.
        if (n >= 12)
            peak = std::max (peak, out);
    }

    EXPECT_NEAR (peak, 0.98f, 0.01f);
}

TEST (TruePeakMeter, BlocksMatchSampleBySample)
{
    sx::TruePeakMeter single, blocked;
    juce::Random random (3);
    int position = 0;

    // Sizes lie around the twelve-tap history, and an empty block must read 0.
    for (int count : {0, 5, 1, 11, 12, 13, 300, 8, 7, 1000, 3})
    {
        std::vector<float> x ((size_t)count);

        for (auto& v : x)
            v = random.nextFloat() * 2.0f - 1.0f;

        float expected = 0.0f;

        for (float v : x)
            expected = std::max (expected, single.process (v));

        EXPECT_EQ (blocked.processBlock (x.data(), count), expected) << "block at " << position;
        position += count;
    }

    // Equal readings here show that both meters ended with the same history.
    EXPECT_EQ (blocked.process (0.5f), single.process (0.5f));
}

TEST (TruePeakMeter, SilenceReadsZero)
{
    sx::TruePeakMeter meter;

    for (int n = 0; n < 30; ++n)
        EXPECT_EQ (meter.process (0.0f), 0.0f);
}

} // namespace
