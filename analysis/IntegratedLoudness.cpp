/*
 * Computes gated loudness in two passes over overlapping blocks: the first averages those above
 * the absolute gate to place the relative gate, the second averages those above both.
 */
#include "analysis/IntegratedLoudness.h"

#include <algorithm>
#include <cmath>

namespace sx
{

namespace
{
    double loudnessOf (double meanSquare)
    {
        // The floor keeps log10 finite on silence, at about -120.7, well under the absolute gate.
        return 10.0 * std::log10 (std::max (meanSquare, 1e-12)) - 0.691;
    }
} // namespace

float integratedLoudness (const std::vector<double>& meanSquares100ms)
{
    const auto& z = meanSquares100ms;
    std::vector<double> blocks;

    // Each block starts one value after the last, so 10 values give 7 blocks.
    for (size_t k = 0; k + 4 <= z.size(); ++k)
        blocks.push_back ((z[k] + z[k + 1] + z[k + 2] + z[k + 3]) * 0.25);

    double sum = 0.0;
    int count = 0;

    for (double b : blocks)
        if (loudnessOf (b) > -70.0)
        {
            sum += b;
            ++count;
        }

    if (count == 0)
        return -100.0f;

    // The mean is taken over power, not decibels; a mean at -20 puts the gate at -30.
    const double relativeGate = loudnessOf (sum / count) - 10.0;
    double gatedSum = 0.0;
    int gatedCount = 0;

    for (double b : blocks)
    {
        const double l = loudnessOf (b);

        if (l > -70.0 && l > relativeGate)
        {
            gatedSum += b;
            ++gatedCount;
        }
    }

    if (gatedCount == 0)
        return -100.0f;

    return (float)loudnessOf (gatedSum / gatedCount);
}

} // namespace sx
