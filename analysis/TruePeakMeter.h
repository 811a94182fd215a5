#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sx
{

// Peak of one channel's reconstructed waveform by 4x polyphase oversampling (48-tap windowed sinc).
// Each input sample yields four interpolated samples; process returns the largest of their magnitudes.
class TruePeakMeter final
{
public:
    static constexpr int phases = 4;
    static constexpr int tapsPerPhase = 12;

    TruePeakMeter();

    float process (float x)
    {
        // The history is kept twice over, so the 12 newest samples are always contiguous.
        history[position] = x;
        history[position + tapsPerPhase] = x;
        position = position + 1 == tapsPerPhase ? 0 : position + 1;

        // Newest sample first: x_k sits at newest - k. The four phases run side by side, each summed in tap order.
        const float* newest = history + position + tapsPerPhase - 1;
        float y[phases] = {};

        for (int k = 0; k < tapsPerPhase; ++k)
            for (int p = 0; p < phases; ++p)
                y[p] += coefficients[k][p] * newest[-k];

        float peak = 0.0f;

        for (int p = 0; p < phases; ++p)
            peak = std::max (peak, std::abs (y[p]));

        return peak;
    }

    // The same as process on every sample in turn, returning the largest output (0 for an empty block).
    float processBlock (const float* x, int count);

    // Tap k of phase p, that is h[4k + p] of the prototype.
    float tap (int p, int k) const { return coefficients[k][p]; }

private:
    // Stored tap-major: tap k of all four phases side by side.
    alignas (16) float coefficients[tapsPerPhase][phases];
    float history[2 * tapsPerPhase];
    int position = 0;

    TruePeakMeter (const TruePeakMeter&) = delete;
    TruePeakMeter& operator= (const TruePeakMeter&) = delete;
};

} // namespace sx
