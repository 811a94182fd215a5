#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace sxbench
{

// The best of `runs` timings of the job, in seconds; -1 when any run fails.
inline double bestSeconds (int runs, const std::function<bool()>& job)
{
    double best = 1.0e30;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!job())
            return -1.0;
        best = std::min (best, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// `seconds` of two tones, one a channel, over a little noise: stereo 16-bit at `sampleRate`, in the format at the
// writer quality of that index.
inline bool writeTonesAndNoise (juce::AudioFormat& format, const juce::File& file, double sampleRate, int seconds,
                                int qualityIndex)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (out.get(), sampleRate, 2, 16, {}, qualityIndex));
    if (writer == nullptr)
        return false;
    out.release();

    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    const int block = (int)sampleRate;
    juce::AudioBuffer<float> buffer (2, block);
    for (int second = 0; second < seconds; ++second)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i,
                                  0.4f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * ch) *
                                                          (second * block + i) / sampleRate) +
                                      noise (random));
        if (!writer->writeFromAudioSampleBuffer (buffer, 0, block))
            return false;
    }
    return true;
}

} // namespace sxbench
