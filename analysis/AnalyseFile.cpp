#include "analysis/AnalyseFile.h"

#include "analysis/Biquad.h"
#include "analysis/IntegratedLoudness.h"
#include "analysis/KWeighting.h"
#include "analysis/KeyTempoTracker.h"
#include "analysis/OnsetEnvelope.h"
#include "analysis/TruePeakMeter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sx
{

namespace
{
    constexpr int blockSize = 8192;

    struct alignas (32) MonoBlock
    {
        float samples[blockSize];
    };

    // A corrupt float file may hold infinities or NaNs; they count as silence in every measure.
    void zeroNonFinite (float* x, int count)
    {
        for (int i = 0; i < count; ++i)
            x[i] = x[i] - x[i] == 0.0f ? x[i] : 0.0f;
    }

    float absolutePeak (const float* x, int count, float peak)
    {
        constexpr int lanes = 8;
        float m[lanes] = {};
        int i = 0;

        for (; i + lanes <= count; i += lanes)
            for (int t = 0; t < lanes; ++t)
                m[t] = std::max (m[t], std::abs (x[i + t]));

        for (; i < count; ++i)
            peak = std::max (peak, std::abs (x[i]));

        for (float v : m)
            peak = std::max (peak, v);

        return peak;
    }

    // K-weighted power summed over 100 ms blocks; a partial block at the end is dropped.
    struct LoudnessAccumulator
    {
        Biquad shelf[2], highPass[2];
        double sum = 0.0;
        int count = 0;
        int blockLength = 1;
        std::vector<double> meanSquares;

        void prepare (double sampleRate)
        {
            for (int c = 0; c < 2; ++c)
            {
                designKWeightingShelf (shelf[c], sampleRate);
                designKWeightingHighPass (highPass[c], sampleRate);
            }

            blockLength = std::max (1, (int)std::round (0.1 * sampleRate));
        }

        void add (double power)
        {
            sum += power;

            if (++count == blockLength)
            {
                meanSquares.push_back (sum / count);
                sum = 0.0;
                count = 0;
            }
        }

        void processMono (const float* x, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const double y = Biquad::process (highPass[0], Biquad::process (shelf[0], (double)x[i]));
                add (y * y);
            }
        }

        void processStereo (const float* left, const float* right, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const double l = Biquad::process (highPass[0], Biquad::process (shelf[0], (double)left[i]));
                const double r = Biquad::process (highPass[1], Biquad::process (shelf[1], (double)right[i]));
                add (l * l + r * r);
            }
        }
    };

    float decibels (float gain)
    {
        return std::max (20.0f * std::log10 (gain), -100.0f);
    }
} // namespace

bool analyseFile (juce::AudioFormatManager& formats, const juce::File& file, AnalysisResult& result,
                  std::function<bool()> shouldCancel, std::function<void (float)> onProgress)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return false;

    const double sampleRate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;
    const unsigned numChannels = reader->numChannels;

    if (!(sampleRate > 0.0) || length <= 0)
        return false;

    const bool stereo = std::min (numChannels, 2u) > 1;

    LoudnessAccumulator loudness;
    loudness.prepare (sampleRate);
    TruePeakMeter meters[2];
    auto tracker = std::make_unique<KeyTempoTracker>();
    tracker->prepare (sampleRate);
    auto envelope = std::make_unique<OnsetEnvelope>();
    envelope->prepare (sampleRate);

    juce::AudioBuffer<float> buffer ((int)std::max (1u, numChannels), blockSize);
    auto mono = std::make_unique<MonoBlock>();

    float samplePeak = 0.0f, peak = 0.0f;
    std::vector<float> tempi;
    juce::int64 nextTempoSample = (juce::int64) (12.0 * sampleRate);
    const juce::int64 tempoInterval = (juce::int64) (6.0 * sampleRate);
    TrackerSnapshot snapshot;

    for (juce::int64 position = 0; position < length;)
    {
        if (shouldCancel && shouldCancel())
            return false;

        const int count = (int)std::min<juce::int64> (blockSize, length - position);

        // A block the reader could not deliver is measured as silence rather than as stale buffer contents.
        if (!reader->read (&buffer, 0, count, position, true, true))
            buffer.clear (0, count);

        float* left = buffer.getWritePointer (0);
        float* right = stereo ? buffer.getWritePointer (1) : left;
        float* m = mono->samples;

        zeroNonFinite (left, count);

        if (stereo)
            zeroNonFinite (right, count);

        samplePeak = absolutePeak (left, count, samplePeak);

        if (stereo)
        {
            samplePeak = absolutePeak (right, count, samplePeak);
            peak = std::max (peak, meters[1].processBlock (right, count));
        }

        peak = std::max (peak, meters[0].processBlock (left, count));

        if (stereo)
        {
            loudness.processStereo (left, right, count);

            for (int i = 0; i < count; ++i)
                m[i] = (right[i] + left[i]) * 0.5f;
        }
        else
        {
            loudness.processMono (left, count);
            std::copy (left, left + count, m);
        }

        envelope->pushSamples (m, count);
        tracker->process (m, count);

        position += count;

        if (position >= nextTempoSample)
        {
            nextTempoSample += tempoInterval;
            tracker->readSnapshot (snapshot);

            if (snapshot.bpm > 0.0f)
                tempi.push_back (snapshot.bpm);
        }

        if (onProgress)
            onProgress ((float)position / (float)length);
    }

    tracker->readSnapshot (snapshot);

    if (snapshot.bpm > 0.0f)
        tempi.push_back (snapshot.bpm);

    float bpm = envelope->estimateBpm();

    if (bpm <= 0.0f && !tempi.empty())
    {
        std::sort (tempi.begin(), tempi.end());
        bpm = tempi[tempi.size() / 2];
    }

    result.ok = true;
    result.bpm = bpm;
    result.key = snapshot.key;
    result.lufsIntegrated = integratedLoudness (loudness.meanSquares);
    result.samplePeakDb = samplePeak > 0.0f ? decibels (samplePeak) : -100.0f;
    result.truePeakDb = peak > 0.0f ? decibels (std::max (samplePeak, peak)) : -100.0f;
    result.durationSeconds = (double)length / sampleRate;
    return true;
}

} // namespace sx
