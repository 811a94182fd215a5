#pragma once

#include "analysis/OnsetFrameMagnitudes.h"

#include <memory>
#include <vector>

namespace sx
{

// Spectral-flux onset strength of a whole file, one value per 512 samples, and one tempo for the file
// from the autocorrelation of that envelope.
class OnsetEnvelope final
{
public:
    static constexpr int frameSize = OnsetFrameMagnitudes::frameSize;
    static constexpr int hopSize = 512;

    OnsetEnvelope() = default;

    void prepare (double sampleRate);
    void pushSample (float x);
    void pushSamples (const float* samples, int count);
    // One frame whose spectrum was computed elsewhere (compressed[1 .. OnsetFrameMagnitudes::bins), as
    // OnsetFrameMagnitudes::compute leaves it): the same as the frame pushSample would make of the same samples.
    void addFrame (const float* compressed);

    // Tempo in BPM (about 60 to 200), or 0 with under eight seconds of material or no periodicity.
    float estimateBpm() const;

    const std::vector<float>& getValues() const { return values; }
    double getFramesPerSecond() const { return framesPerSecond; }

private:
    void makeFrame();

    std::unique_ptr<OnsetFrameMagnitudes> spectrum;
    std::vector<float> ring, compressed, previous, values;
    int writeIndex = 0;
    int hopCounter = 0;
    double framesPerSecond = 86.0;

    JUCE_DECLARE_NON_COPYABLE (OnsetEnvelope)
};

} // namespace sx
