#include "analysis/IntegratedLoudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{

// 100 ms mean squares for stretches of steady programme at the given loudness, each (LUFS, seconds).
std::vector<double> programme (std::initializer_list<std::pair<double, double>> stretches)
{
    std::vector<double> z;

    for (const auto& [lufs, seconds] : stretches)
        for (int n = 0; n < (int)std::lround (seconds * 10.0); ++n)
            z.push_back (std::pow (10.0, (lufs + 0.691) / 10.0));

    return z;
}

TEST (IntegratedLoudness, GatingSequences)
{
    struct Case
    {
        const char* name;
        std::vector<double> z;
        double expected;
    };

    const Case cases[] = {
        {"steady -23", programme ({{-23, 20}}), -23.0},
        {"steady -33", programme ({{-33, 20}}), -33.0},
        {"relative gate", programme ({{-36, 10}, {-23, 60}, {-36, 10}}), -23.0},
        {"absolute gate", programme ({{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}), -23.0},
        {"level steps", programme ({{-26, 20}, {-20, 20.1}, {-26, 20}}), -23.0},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (sx::integratedLoudness (c.z), c.expected, 0.1) << c.name;
}

TEST (IntegratedLoudness, NothingToMeasure)
{
    EXPECT_EQ (sx::integratedLoudness ({}), -100.0f);
    EXPECT_EQ (sx::integratedLoudness (programme ({{-20, 0.3}})), -100.0f); // under 400 ms
    EXPECT_EQ (sx::integratedLoudness (programme ({{-80, 5}})), -100.0f);   // all below the absolute gate
    EXPECT_EQ (sx::integratedLoudness (std::vector<double> (50, 0.0)), -100.0f);
}

TEST (IntegratedLoudness, BlocksOverlapByThreeQuarters)
{
    // Four quiet values then one loud: two gating blocks, the second holding a quarter of the loud value.
    const double quiet = std::pow (10.0, (-60 + 0.691) / 10.0);
    const double loud = std::pow (10.0, (-20 + 0.691) / 10.0);
    const std::vector<double> z{quiet, quiet, quiet, quiet, loud};
    const double second = (quiet * 3 + loud) * 0.25;
    EXPECT_NEAR (sx::integratedLoudness (z), 10.0 * std::log10 (second) - 0.691, 1e-4);
}

} // namespace
