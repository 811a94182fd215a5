#include "analysis/TruePeakMeter.h"

#include <juce_core/juce_core.h>

namespace sx
{

TruePeakMeter::TruePeakMeter()
{
    constexpr double pi = juce::MathConstants<double>::pi;

    for (int i = 0; i < phases * tapsPerPhase; ++i)
    {
        const double w = 0.42 - 0.5 * std::cos (2.0 * pi * i / 47.0) + 0.08 * std::cos (4.0 * pi * i / 47.0);
        const double x = (i - 23.5) / 4.0;
        const double s = std::abs (x) < 1e-9 ? 1.0 : std::sin (pi * x) / (pi * x);
        coefficients[i / phases][i % phases] = (float)(w * s);
    }

    std::fill (std::begin (history), std::end (history), 0.0f);
}

float TruePeakMeter::processBlock (const float* x, int count)
{
    constexpr int older = tapsPerPhase - 1;
    constexpr int lanes = 8;
    constexpr int chunk = 256;

    // The 11 samples before the block, oldest first, then the block: output i reads line[i .. i + 11].
    float line[older + chunk];
    std::copy (history + position + 1, history + position + tapsPerPhase, line);

    float peak = 0.0f;
    float lanePeak[lanes] = {};

    for (int start = 0; start < count; start += chunk)
    {
        const int n = std::min (chunk, count - start);
        std::copy (x + start, x + start + n, line + older);
        int i = 0;

        // Eight outputs side by side per phase; every output is still summed in tap order, newest tap first.
        for (; i + lanes <= n; i += lanes)
        {
            for (int p = 0; p < phases; ++p)
            {
                float y[lanes] = {};

                for (int k = 0; k < tapsPerPhase; ++k)
                {
                    const float c = coefficients[k][p];
                    const float* in = line + i + older - k;

                    for (int t = 0; t < lanes; ++t)
                        y[t] += c * in[t];
                }

                for (int t = 0; t < lanes; ++t)
                    lanePeak[t] = std::max (lanePeak[t], std::abs (y[t]));
            }
        }

        for (; i < n; ++i)
        {
            for (int p = 0; p < phases; ++p)
            {
                float y = 0.0f;

                for (int k = 0; k < tapsPerPhase; ++k)
                    y += coefficients[k][p] * line[i + older - k];

                peak = std::max (peak, std::abs (y));
            }
        }

        std::copy (line + n, line + n + older, line);
    }

    for (float v : lanePeak)
        peak = std::max (peak, v);

    // The newest 12 samples become the history, oldest first, so the next sample goes to position 0.
    // line now starts with the 11 newest; the one before them is the block's 12th-newest sample (or history).
    float newest[tapsPerPhase];
    newest[0] = count >= tapsPerPhase ? x[count - tapsPerPhase] : history[position + count];
    std::copy (line, line + older, newest + 1);

    for (int k = 0; k < tapsPerPhase; ++k)
        history[k] = history[k + tapsPerPhase] = newest[k];

    position = 0;
    return peak;
}

} // namespace sx
