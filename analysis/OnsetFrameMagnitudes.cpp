/*
 * Turns 2048 samples, handed over as two stretches, into windowed, log-compressed magnitudes,
 * working in member buffers, so one object serves one call at a time.
 */
#include "analysis/OnsetFrameMagnitudes.h"

#include "analysis/FftMagnitudes.h"

#include <algorithm>
#include <cmath>

namespace sx
{

OnsetFrameMagnitudes::OnsetFrameMagnitudes()
    : fft (11)
    , window ((size_t)frameSize)
    , fftData (2 * (size_t)frameSize, 0.0f)
    , magnitudes ((size_t)bins, 0.0f)
{
    // 0.00048828125 is 1 / 2048, so the window is periodic and reaches 1 at i = 1024.
    for (int i = 0; i < frameSize; ++i)
        window[(size_t)i] = 0.5f - 0.5f * std::cos ((float)i * juce::MathConstants<float>::twoPi * 0.00048828125f);
}

void OnsetFrameMagnitudes::compute (const float* older, int olderCount, const float* newer, float* compressed)
{
    const float* w = window.data();
    float* out = fftData.data();

    for (int n = 0; n < olderCount; ++n)
        out[n] = older[n] * w[n];

    for (int n = olderCount; n < frameSize; ++n)
        out[n] = newer[n - olderCount] * w[n];

    // The transform works in place over 4096 floats; the upper half can still hold the last
    // output.
    std::fill (fftData.begin() + frameSize, fftData.end(), 0.0f);
    fft.performRealOnlyForwardTransform (out, true);
    fftMagnitudes (out, 1, bins, magnitudes.data());

    for (int k = 1; k < bins; ++k)
        compressed[k] = std::log1p (magnitudes[(size_t)k] * 1000.0f * 0.00048828125f);
}

} // namespace sx
