#pragma once

#include "analysis/Biquad.h"
#include "analysis/KeyTempoTracker.h"
#include "analysis/OnsetFrameMagnitudes.h"
#include "analysis/TruePeakMeter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

// The pieces of one file analysis: a decoded block and the measures that each see every block in order.
// Each measure keeps its own state, so the measures of one file may run side by side on the same blocks.
namespace sx::measures
{

constexpr int blockSize = 8192;
// The onset frames of a block reach this far back into the blocks before it.
constexpr int onsetHistory = OnsetFrameMagnitudes::frameSize - 512;

// One decoded block: the channels as read, with non-finite samples zeroed, and the mono mix after the
// last onsetHistory mono samples of the file before it.
struct FileBlock
{
    explicit FileBlock (unsigned channels);

    juce::AudioBuffer<float> channels;
    std::vector<float> monoWithHistory;
    int count = 0;
    juce::int64 end = 0; // the file position after this block
    bool stereo = false;

    const float* left() const { return channels.getReadPointer (0); }
    const float* right() const { return channels.getReadPointer (stereo ? 1 : 0); }
    const float* mono() const { return monoWithHistory.data() + onsetHistory; }
};

// Reads count samples at position; a block the reader cannot deliver holds silence, and false is returned. The
// mono history is taken from history and then replaced by this block's last onsetHistory mono samples.
bool readBlock (juce::AudioFormatReader& reader, juce::int64 position, int count, std::vector<float>& history,
                FileBlock& block);

// Sample peak, true peak (4x) and K-weighted 100 ms mean squares of channels 0 and 1.
class PeaksAndLoudness final
{
public:
    explicit PeaksAndLoudness (double sampleRate);

    void process (const FileBlock& block);

    float samplePeakDb() const;
    float truePeakDb() const;
    float integratedLufs() const;

private:
    Biquad shelf[2], highPass[2];
    double sum = 0.0;
    int summed = 0;
    int blockLength = 1;
    std::vector<double> meanSquares;
    TruePeakMeter meters[2];
    float samplePeak = 0.0f, truePeak = 0.0f;

    void add (double power);
};

// The key and tempo tracker, with its tempo read at the first block end at or after 12 s and then every 6 s.
class TrackerMeasure final
{
public:
    explicit TrackerMeasure (double sampleRate);

    void process (const FileBlock& block);
    // Reads the snapshot once more, after the last block.
    void finish();

    int key() const { return snapshot.key; }
    // The median of the sampled tempi (the upper middle one), 0 with none.
    float medianTempo();

private:
    std::unique_ptr<KeyTempoTracker> tracker;
    TrackerSnapshot snapshot;
    std::vector<float> tempi;
    juce::int64 nextTempoSample, tempoInterval;

    void sampleTempo();
};

} // namespace sx::measures
