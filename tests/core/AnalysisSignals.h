/*
 * Builds mono float buffers of round(seconds * sampleRate) samples in memory and saves a set of
 * them as the channels of a WAV file. The chord is summed from sine buffers, so both follow the
 * same length and phase rules, while the click track fills its own. The generators neither clip
 * nor normalise, so the caller picks amplitudes that stay in range.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <vector>

// Synthesised test signals for the analysis tests, and a WAV writer for them.
namespace sxtest
{

inline std::vector<float> sine (double sampleRate, double frequency, double amplitude, double seconds,
                                double phase = 0.0)
{
    std::vector<float> x ((size_t)std::lround (seconds * sampleRate));

    for (size_t n = 0; n < x.size(); ++n)
        x[n] = (float)(amplitude *
                       std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double)n / sampleRate + phase));

    return x;
}

inline double dbToGain (double db)
{
    // Amplitude ratio, not power: 20 dB gives 10 and -6 dB about 0.501.
    return std::pow (10.0, db / 20.0);
}

// Short decaying 1 kHz bursts on every beat.
inline std::vector<float> clickTrack (double sampleRate, double bpm, double seconds)
{
    std::vector<float> x ((size_t)std::lround (seconds * sampleRate), 0.0f);
    const double beat = 60.0 / bpm * sampleRate;
    // A click lasts 20 ms, 960 samples at 48 kHz, and its envelope has then fallen to exp(-5),
    // under 1 % of its start.
    const int clickLength = (int)(0.02 * sampleRate);

    // The start stays fractional and is truncated only for indexing, so rounding doesn't add up:
    // 128 bpm at 44.1 kHz is 20671.875 samples a beat, with clicks at 0, 20671, 41343 and 62015.
    for (double start = 0.0; start < (double)x.size(); start += beat)
        for (int n = 0; n < clickLength && (size_t)start + (size_t)n < x.size(); ++n)
            x[(size_t)start + (size_t)n] = (float)(0.8 * std::exp (-n / (0.004 * sampleRate)) *
                                                   std::sin (2.0 * 3.14159265 * 1000.0 * n / sampleRate));

    return x;
}

// Sum of sines of the given frequencies, each at the amplitude.
inline std::vector<float> chord (double sampleRate, std::initializer_list<double> frequencies, double amplitude,
                                 double seconds)
{
    std::vector<float> x ((size_t)std::lround (seconds * sampleRate), 0.0f);

    for (double f : frequencies)
    {
        const auto tone = sine (sampleRate, f, amplitude, seconds);

        for (size_t n = 0; n < x.size(); ++n)
            x[n] += tone[n];
    }

    return x;
}

// Writes one vector per channel (equal lengths) as a WAV file.
inline bool writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate,
                      int bitsPerSample = 24)
{
    // A JUCE file stream opens an existing file at its end, so an old file would otherwise stay in
    // front of the new data.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream());

    if (out == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (out.get(), sampleRate, (unsigned)channels.size(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        return false;

    // The writer owns the stream once it exists; without the release both would delete it. On the
    // failure path above, the stream is still ours to free.
    out.release();
    std::vector<const float*> pointers;

    for (const auto& c : channels)
        pointers.push_back (c.data());

    // The first channel's length is used for every pointer, so there must be at least one channel
    // and none may be shorter than it.
    return writer->writeFromFloatArrays (pointers.data(), (int)pointers.size(), (int)channels[0].size());
}

} // namespace sxtest
