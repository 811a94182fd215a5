/*
 * Turns raw reader output into blocks and accumulates one file's figures from them. readBlock
 * decodes a stretch, silences non-finite samples and lays the mono mix behind the preceding mono
 * samples, so blocks must be read in file order with the same history vector. PeaksAndLoudness
 * works on the first two channels and TrackerMeasure on the mono mix; both carry filter or tracker
 * state from block to block, so they too need consecutive blocks. The decibel, loudness and tempo
 * results are derived on request from what has accumulated.
 */
#include "analysis/FileMeasures.h"

#include "analysis/IntegratedLoudness.h"
#include "analysis/KWeighting.h"

#include <algorithm>
#include <cmath>

namespace sx::measures
{

namespace
{
    // A corrupt float file may hold infinities or NaNs; they count as silence in every measure.
    void zeroNonFinite (float* x, int count)
    {
        // x - x is 0 for a finite value but NaN for an infinity or a NaN, so only finite samples
        // pass the test.
        for (int i = 0; i < count; ++i)
            x[i] = x[i] - x[i] == 0.0f ? x[i] : 0.0f;
    }

    float absolutePeak (const float* x, int count, float peak)
    {
        constexpr int lanes = 8;
        // Eight separate maxima have no dependency on each other; they are merged at the end. With
        // count 20, two rounds cover 16 samples and the tail loop takes the last 4.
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

    float decibels (float gain)
    {
        return std::max (20.0f * std::log10 (gain), -100.0f);
    }
} // namespace

// A reader reporting zero channels still gets one, so left() always has a channel to point at.
FileBlock::FileBlock (unsigned channelCount)
    : channels ((int)std::max (1u, channelCount), blockSize)
    , monoWithHistory ((size_t)(onsetHistory + blockSize), 0.0f)
    , stereo (channelCount > 1)
{
}

bool readBlock (juce::AudioFormatReader& reader, juce::int64 position, int count, std::vector<float>& history,
                FileBlock& block)
{
    block.count = count;
    block.end = position + count;

    // A block the reader could not deliver holds silence rather than stale buffer contents.
    const bool delivered = reader.read (&block.channels, 0, count, position, true, true);
    if (!delivered)
        block.channels.clear (0, count);

    float* left = block.channels.getWritePointer (0);
    float* right = block.stereo ? block.channels.getWritePointer (1) : left;
    zeroNonFinite (left, count);

    if (block.stereo)
        zeroNonFinite (right, count);

    float* ext = block.monoWithHistory.data();
    std::copy (history.begin(), history.end(), ext);
    float* m = ext + onsetHistory;

    if (block.stereo)
        for (int i = 0; i < count; ++i)
            m[i] = (right[i] + left[i]) * 0.5f;
    else
        std::copy (left, left + count, m);

    // Taken from the joined buffer, so a short block keeps part of the older history: with count
    // 500, the new history is the last 1036 old samples followed by the 500 new ones.
    std::copy (ext + count, ext + count + onsetHistory, history.begin());
    return delivered;
}

PeaksAndLoudness::PeaksAndLoudness (double sampleRate)
{
    for (int c = 0; c < 2; ++c)
    {
        designKWeightingShelf (shelf[c], sampleRate);
        designKWeightingHighPass (highPass[c], sampleRate);
    }

    blockLength = std::max (1, (int)std::round (0.1 * sampleRate));
}

// The running sum spans calls to process, since file blocks and 100 ms stretches do not line up:
// at 44100 Hz a stretch is 4410 samples, so the first 8192 leave 3782 pending. An incomplete
// stretch at the end of the file is never stored.
void PeaksAndLoudness::add (double power)
{
    sum += power;

    if (++summed == blockLength)
    {
        meanSquares.push_back (sum / summed);
        sum = 0.0;
        summed = 0;
    }
}

void PeaksAndLoudness::process (const FileBlock& block)
{
    const float* left = block.left();
    const float* right = block.right();
    const int n = block.count;

    samplePeak = absolutePeak (left, n, samplePeak);

    if (block.stereo)
    {
        samplePeak = absolutePeak (right, n, samplePeak);
        truePeak = std::max (truePeak, meters[1].processBlock (right, n));
    }

    truePeak = std::max (truePeak, meters[0].processBlock (left, n));

    if (block.stereo)
    {
        for (int i = 0; i < n; ++i)
        {
            const double l = Biquad::process (highPass[0], Biquad::process (shelf[0], (double)left[i]));
            const double r = Biquad::process (highPass[1], Biquad::process (shelf[1], (double)right[i]));
            add (l * l + r * r);
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const double y = Biquad::process (highPass[0], Biquad::process (shelf[0], (double)left[i]));
            add (y * y);
        }
    }
}

float PeaksAndLoudness::samplePeakDb() const
{
    return samplePeak > 0.0f ? decibels (samplePeak) : -100.0f;
}

float PeaksAndLoudness::truePeakDb() const
{
    // The interpolated instants never fall on a sample, so the true peak reads at least the sample peak.
    return truePeak > 0.0f ? decibels (std::max (samplePeak, truePeak)) : -100.0f;
}

float PeaksAndLoudness::integratedLufs() const
{
    return integratedLoudness (meanSquares);
}

TrackerMeasure::TrackerMeasure (double sampleRate)
    : tracker (std::make_unique<KeyTempoTracker>())
    , nextTempoSample ((juce::int64) (12.0 * sampleRate))
    , tempoInterval ((juce::int64) (6.0 * sampleRate))
{
    tracker->prepare (sampleRate);
}

void TrackerMeasure::sampleTempo()
{
    tracker->readSnapshot (snapshot);

    if (snapshot.bpm > 0.0f)
        tempi.push_back (snapshot.bpm);
}

void TrackerMeasure::process (const FileBlock& block)
{
    tracker->process (block.mono(), block.count);

    if (block.end >= nextTempoSample)
    {
        // Advances from the scheduled position rather than from block.end, so rounding up to block
        // ends does not accumulate.
        nextTempoSample += tempoInterval;
        sampleTempo();
    }
}

// For a file shorter than 12 s this is the only reading, and key() reports the snapshot taken
// here.
void TrackerMeasure::finish()
{
    sampleTempo();
}

float TrackerMeasure::medianTempo()
{
    if (tempi.empty())
        return 0.0f;

    // Sorting in place loses the time order, which nothing else here uses. For 90, 120, 121, 128
    // the result is index 2, 121.
    std::sort (tempi.begin(), tempi.end());
    return tempi[tempi.size() / 2];
}

} // namespace sx::measures
