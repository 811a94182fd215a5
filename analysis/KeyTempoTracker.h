#pragma once

#include "analysis/Biquad.h"
#include "analysis/TrackerSnapshot.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace sx
{

// Streaming key and tempo analyser fed with a mono mix. It decimates to about 12 kHz, takes an
// 8192-point spectrum every 1024 decimated samples for the key, runs an onset detector (tempo) and a
// YIN pitch detector per decimated sample, and publishes a TrackerSnapshot after every spectral frame.
class KeyTempoTracker final
{
public:
    KeyTempoTracker();
    ~KeyTempoTracker();

    // Configures everything for the rate and resets.
    void prepare (double sampleRate);
    // Clears all running state and publishes the cleared snapshot.
    void reset();
    // Mono samples at the input rate; non-finite samples count as silence.
    void process (const float* samples, int count);
    // Copies the published snapshot out; callable from any thread.
    void readSnapshot (TrackerSnapshot& out);

    double getDecimatedRate() const { return decimatedRate; }
    int getDecimationFactor() const { return decimation; }
    int getOnsetFrameLength() const { return onsetFrameLength; }
    double getOnsetFrameRate() const { return onsetFrameRate; }
    double getTuningOffset() const { return tuningOffset; }
    const double* getPitchHistogram() const { return pitchHistogram; }
    const Biquad& getAntiAlias (int which) const { return which == 0 ? antiAlias1 : antiAlias2; }

private:
    // The onset history: allocated in prepare, written and read by the rhythm detector.
    static constexpr int onsetRingSize = 1024;

    struct Peak
    {
        double frequency, amplitude;
    };

    using Scores = std::array<double, 24>;

    void publishSnapshot();
    void analyseSpectrum();

    // Key decision.
    void buildKeyProfiles();
    void scoreTriads (const double chroma[12], const double bass[12], double weight, double hopSeconds);
    bool hasPitchedMaterial() const;
    std::array<double, 12> blendChroma() const;
    void voteChordRelations (const double chroma[12], const double chordStatistics[24], double scores[24]) const;
    void rankKeys (const double chroma[12], int keys[4], double scores[4], bool useShortStatistics) const;
    void updateKey (double hopSeconds, bool gatedIn);

    // Streaming tempo and pitch.
    void processOnset (float s);
    void updateTempo();
    void processPitch (float s);

    // Rates.
    double inputRate = 48000.0;
    double decimatedRate = 12000.0;
    int decimation = 4;
    int decimationCounter = 0;
    int ringWriteIndex = 0;
    int spectrumCounter = 0;

    Biquad antiAlias1, antiAlias2, highPass30;
    Biquad lowPass180, highPass200, lowPass2000, highPass2000, lowPass90a, lowPass90b;

    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> ring, fftData, window, onsetRing, pitchRing, spectrum;
    std::vector<Peak> peaks;

    double keyProfiles[24][12] = {};

    double longChroma[12] = {};
    double longBassChroma[12] = {};
    double recentMix[12] = {};
    double pitchHistogram[12] = {};

    double longChords[24] = {};
    double shortChords[24] = {};
    double earlyChords[24] = {};
    int tonicTriad = -1;

    double analysedSeconds = 0.0;
    double tuningOffset = 0.0; // cents
    float peakFollower = 0.0f;

    // Onset and tempo.
    int onsetFrameLength = 120;
    int onsetWriteIndex = 0;
    int framesSinceTempoUpdate = 0;
    int samplesInOnsetFrame = 0;
    juce::int64 totalOnsetFrames = 0;
    double subBassEnergy = 0.0;
    double inputEnergy = 0.0;
    double onsetFrameRate = 100.0;
    double bandEnergy[3] = {};
    double previousBand[3] = {};
    double tempo = 0.0;
    std::vector<double> tempoHistory;

    // Pitch.
    int pitchWriteIndex = 0;
    int pitchCounter = 0;
    juce::int64 pitchedFrames = 0;
    juce::int64 pitchFrames = 0;

    // Key bookkeeping.
    int lastBestKey = -1;
    int candidateKey = -1;
    int segmentCount = 0;
    double bestKeySeconds = 0.0;
    double candidateSeconds = 0.0;
    KeySegment segments[TrackerSnapshot::maxSegments];

    TrackerSnapshot working, published;
    juce::SpinLock publicationLock;

    JUCE_DECLARE_NON_COPYABLE (KeyTempoTracker)
};

} // namespace sx
