#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace sx
{

// The compressed spectrum of one onset frame: 2048 samples through a Hann window and a 2048-point transform,
// then log1p of each magnitude scaled by 1000 / 2048. Frames are independent of each other, so several of
// these may work on one file side by side, one per thread.
class OnsetFrameMagnitudes final
{
public:
    static constexpr int frameSize = 2048;
    // Bins 1 to 1023 are computed; bin 0 is left alone.
    static constexpr int bins = frameSize / 2;

    OnsetFrameMagnitudes();

    // The frame is older[0 .. olderCount) followed by newer[0 .. frameSize - olderCount), oldest first.
    // Writes compressed[1 .. bins).
    void compute (const float* older, int olderCount, const float* newer, float* compressed);

private:
    juce::dsp::FFT fft;
    std::vector<float> window, fftData, magnitudes;

    JUCE_DECLARE_NON_COPYABLE (OnsetFrameMagnitudes)
};

} // namespace sx
