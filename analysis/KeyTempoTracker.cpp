/*
 * Filters and decimates a mono stream, passes each kept sample to the onset and pitch detectors,
 * and every 1024 kept samples turns the latest 8192 into chroma for the key decision. prepare must
 * run before process, since it sizes the buffers and sets the filters; it ends in reset, which
 * clears the running state. The detectors share tuningOffset, which the spectral frames steer and
 * the pitch detector reads. Results collect in `working` and reach readers through publishSnapshot
 * and readSnapshot, which copy the whole snapshot under a spin lock.
 */
#include "analysis/KeyTempoTracker.h"

#include "analysis/FftMagnitudes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sx
{

namespace
{
    // Must stay a power of two, because the ring index wraps with a mask, and must match the FFT
    // order 13 set in prepare.
    constexpr int ringSize = 8192;
    constexpr int spectrumHop = 1024;
    // Twice the pitch detector's 512-sample window, because processPitch stores each sample in two
    // places.
    constexpr int pitchRingSize = 1024;

    // An exponent field of all ones marks infinity or NaN. Testing the bits keeps the check
    // working even when the compiler may assume finite maths.
    bool isFinite (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return (bits & 0x7f800000u) != 0x7f800000u;
    }
} // namespace

KeyTempoTracker::KeyTempoTracker() = default;
KeyTempoTracker::~KeyTempoTracker() = default;

void KeyTempoTracker::prepare (double sampleRate)
{
    inputRate = sampleRate;
    // Rounding to a whole factor means the decimated rate is only near 12 kHz: 48000 gives 4 and
    // 12000, 44100 gives 4 and 11025. Later code therefore reads decimatedRate, not a constant.
    decimation = std::max (1, (int)std::round (sampleRate / 12000.0));
    decimatedRate = sampleRate / decimation;

    // These two sections run before decimation, so they are designed at the input rate. The cutoff
    // of 0.42 of the new rate lies below its Nyquist limit of 0.5; the filters after decimation
    // use decimatedRate.
    Biquad::makeLowPass (antiAlias1, inputRate, 0.42 * decimatedRate, 0.54);
    Biquad::makeLowPass (antiAlias2, inputRate, 0.42 * decimatedRate, 1.31);
    Biquad::makeHighPass (highPass30, decimatedRate, 30.0, 0.7071);

    fft = std::make_unique<juce::dsp::FFT> (13);
    ring.assign (ringSize, 0.0f);
    // The real-only transform works in place and needs room for twice the FFT size.
    fftData.assign (2 * ringSize, 0.0f);
    window.resize (ringSize);

    for (int i = 0; i < ringSize; ++i)
        window[(size_t)i] = 0.5f - 0.5f * std::cos ((float)i * juce::MathConstants<float>::twoPi * 0.0001220703125f);

    spectrum.assign (ringSize / 2, 0.0f);

    buildKeyProfiles();

    Biquad::makeLowPass (lowPass180, decimatedRate, 180.0, 0.7071);
    Biquad::makeLowPass (lowPass90a, decimatedRate, 90.0, 0.7071);
    Biquad::makeLowPass (lowPass90b, decimatedRate, 90.0, 0.7071);
    Biquad::makeHighPass (highPass200, decimatedRate, 200.0, 0.7071);
    Biquad::makeLowPass (lowPass2000, decimatedRate, 2000.0, 0.7071);
    Biquad::makeHighPass (highPass2000, decimatedRate, 2000.0, 0.7071);

    // A whole number of samples per frame, about 10 ms. At 11025 Hz that is 110 samples, so the
    // true frame rate is 100.23 and is kept separately for the tempo arithmetic.
    onsetFrameLength = std::max (1, (int)std::round (decimatedRate / 100.0));
    onsetFrameRate = decimatedRate / onsetFrameLength;

    onsetRing.assign (onsetRingSize, 0.0f);
    // A few floats past the doubled window let the pitch detector's lag blocks overrun its last lag.
    pitchRing.assign (pitchRingSize + 16, 0.0f);
    // analyseSpectrum stops at 160 peaks, so this capacity spares it an allocation while
    // processing.
    peaks.reserve (200);

    reset();
}

void KeyTempoTracker::reset()
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    std::fill (onsetRing.begin(), onsetRing.end(), 0.0f);

    for (auto* set : {longChroma, longBassChroma, recentMix, pitchHistogram})
        std::fill (set, set + 12, 0.0);

    for (auto* stats : {longChords, shortChords, earlyChords})
        std::fill (stats, stats + 24, 0.0);

    // -1 means undecided; scoreTriads sets it once and it then holds until the next reset.
    tonicTriad = -1;

    for (auto* section : {&antiAlias1, &antiAlias2, &highPass30, &lowPass180, &highPass200, &lowPass2000, &highPass2000,
                          &lowPass90a, &lowPass90b})
        section->clearState();

    decimationCounter = ringWriteIndex = spectrumCounter = 0;
    analysedSeconds = 0.0;
    tuningOffset = 0.0;
    peakFollower = 0.0f;

    onsetWriteIndex = framesSinceTempoUpdate = samplesInOnsetFrame = 0;
    totalOnsetFrames = 0;
    subBassEnergy = inputEnergy = 0.0;
    std::fill (std::begin (bandEnergy), std::end (bandEnergy), 0.0);
    std::fill (std::begin (previousBand), std::end (previousBand), 0.0);
    tempo = 0.0;
    tempoHistory.clear();

    pitchWriteIndex = pitchCounter = 0;
    pitchedFrames = pitchFrames = 0;

    lastBestKey = candidateKey = -1;
    segmentCount = 0;
    bestKeySeconds = candidateSeconds = 0.0;
    std::fill (std::begin (segments), std::end (segments), KeySegment{});

    working = TrackerSnapshot{};
    publishSnapshot();
}

// All counters and filter states persist between calls, so results don't depend on how the stream
// is cut into blocks.
void KeyTempoTracker::process (const float* samples, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // One NaN would stay in the recursive filters' state, so it is replaced before the first
        // of them.
        double x = isFinite (samples[i]) ? (double)samples[i] : 0.0;
        x = Biquad::process (antiAlias1, x);
        x = Biquad::process (antiAlias2, x);

        // The anti-alias filters above have to see the samples that are dropped here too; with a
        // factor of 4, three of four stop at this point.
        if (++decimationCounter < decimation)
            continue;

        decimationCounter = 0;
        const float s = (float)Biquad::process (highPass30, x);

        // Instant attack with a slow release: the level halves in about 1386 decimated samples,
        // roughly 0.12 s at 12 kHz.
        peakFollower = std::max (peakFollower * 0.9995f, std::abs (s));
        ring[(size_t)ringWriteIndex] = s;
        ringWriteIndex = (ringWriteIndex + 1) & (ringSize - 1);

        processOnset (s);
        processPitch (s);

        if (++spectrumCounter >= spectrumHop)
        {
            spectrumCounter = 0;
            analyseSpectrum();
        }
    }
}

void KeyTempoTracker::analyseSpectrum()
{
    const double hop = spectrumHop / decimatedRate;
    double sumSquares = 0.0;

    for (int i = 0; i < ringSize; ++i)
    {
        // The write index points at the oldest sample, so this reads the ring in time order.
        const float v = ring[(size_t)((ringWriteIndex + i) & (ringSize - 1))];
        fftData[(size_t)i] = v * window[(size_t)i];
        sumSquares += (double)v * (double)v;
    }

    std::fill (fftData.begin() + ringSize, fftData.end(), 0.0f);

    const double rms = std::sqrt (sumSquares / ringSize);
    // Quieter frames add nothing to the chroma and don't advance analysedSeconds, so a pause
    // neither fades the key evidence nor counts as listening time.
    const bool gatedIn = rms > 0.0025;

    if (gatedIn)
    {
        analysedSeconds += hop;
        fft->performRealOnlyForwardTransform (fftData.data(), true);

        const float binWidth = (float)(decimatedRate / ringSize);
        // At 12 kHz a bin is 1.46 Hz wide, giving bins 27 to 2389. The cap keeps kMax + 1 inside
        // the 4096-element spectrum.
        const int kMax = std::min ((int)(3500.0 / binWidth), 4094);
        const int kMin = (int)(40.0 / binWidth);
        float* X = spectrum.data();

        // Only the magnitudes of the bins the key reads.
        fftMagnitudes (fftData.data(), kMin, kMax + 1, X);

        // Log compression keeps a few loud partials from drowning the rest.
        for (int k = kMin; k <= kMax; ++k)
            X[k] = std::log1p (X[k] * 0.5f);

        peaks.clear();

        for (int j = kMin + 2; j <= kMax - 2 && peaks.size() < 160; ++j)
        {
            // Strict on the left and non-strict on the right, so two equal neighbouring bins yield
            // one peak, not two or none.
            if (!(X[j] > X[j - 1] && X[j] >= X[j + 1] && X[j] > X[j - 2] && X[j] >= X[j + 2]))
                continue;

            // The neighbourhood widens with frequency: bin 480 is compared with 20 bins on either
            // side, low bins with at least 4.
            const int h = std::max (4, j / 24);
            const int lo = std::max (kMin, j - h);
            const int hi = std::min (kMax, j + h);
            double mean = 0.0;

            for (int k = lo; k <= hi; ++k)
                mean += X[k];

            mean /= (hi - lo + 1);

            if (mean * (double)1.35f + (double)0.02f > (double)X[j])
                continue;

            // Parabola through three bins gives the peak position between them. Heights 1, 3, 2
            // give d = -3 and an offset of 0.17, towards the taller side.
            const double d = (double)X[j - 1] - 2.0 * X[j] + X[j + 1];
            const double offset =
                std::abs (d) > 1e-12 ? std::clamp (((double)X[j - 1] - X[j + 1]) * 0.5 / d, -0.5, 0.5) : 0.0;
            const double frequency = (j + offset) * binWidth;

            if (frequency < 40.0 || frequency > 3500.0)
                continue;

            peaks.push_back ({frequency, X[j] - mean});
        }

        // Damp peaks that sit on a harmonic of a strong lower one.
        for (auto& p : peaks)
        {
            for (const auto& q : peaks)
            {
                // Relies on the peaks being in ascending frequency order, as the bin scan leaves
                // them. Lower peaks have already been damped when they are read here.
                if (q.frequency >= 0.9 * p.frequency)
                    break;

                const double r = p.frequency / q.frequency;
                const double n = std::round (r);

                if (n >= 2.0 && n <= 6.0 && std::abs (r - n) < 0.018 * n && q.amplitude > 0.35 * p.amplitude)
                {
                    // Harmonics 2 and 4 share the fundamental's pitch class and lose less; 3, 5
                    // and 6 would add a foreign one. A peak is damped at most once.
                    p.amplitude *= (n == 2.0 || n == 4.0) ? 0.6 : 0.25;
                    break;
                }
            }
        }

        double chroma[12] = {};
        double bass[12] = {};
        double tuningWeighted = 0.0, tuningWeight = 0.0;

        for (const auto& peak : peaks)
        {
            const double f = peak.frequency;
            const double a = peak.amplitude;
            // Fractional MIDI note number after tuning correction; 440 Hz gives 69, pitch class 9,
            // with C as 0.
            const double m = 12.0 * std::log2 (f / 440.0) + 69.0 - tuningOffset / 100.0;
            const double n = std::round (m);
            const double frac = m - n;
            const int pc = (((int)n % 12) + 12) % 12;
            const int neighbour = frac > 0.0 ? (pc + 1) % 12 : (pc + 11) % 12;
            // Splits the amplitude between the nearest class and the next one on the side it leans
            // to. A peak on pitch gives all to one, a peak halfway gives half to each, and the sum
            // stays a.
            const double c = std::cos (frac * juce::MathConstants<double>::pi * 0.5);
            const double onPitch = c * c * a;
            const double rest = a - onPitch;
            const double g = f < 1200.0 ? 1.0 : 0.55;

            chroma[pc] += g * onPitch;
            chroma[neighbour] += g * rest;

            if (f < 220.0)
            {
                bass[pc] += onPitch;
                bass[neighbour] += rest;
            }

            tuningWeighted += a * frac * 100.0;
            tuningWeight += a;
        }

        if (tuningWeight > 1e-9)
        {
            // frac is what remains after the current correction, so this is a slow feedback loop:
            // an average residue of 20 cents moves the offset by 1 cent.
            const double step = std::clamp (0.05 * (tuningWeighted / tuningWeight), -2.0, 2.0);
            tuningOffset = std::clamp (tuningOffset + step, -50.0, 50.0);
        }

        for (auto* set : {chroma, bass})
        {
            double sum = 0.0;

            for (int k = 0; k < 12; ++k)
                sum += set[k];

            // With unit sums, loudness enters only through w below. An empty bass set stays zero.
            if (sum > 1e-12)
                for (int k = 0; k < 12; ++k)
                    set[k] /= sum;
        }

        // An RMS of 0.025 weighs 1; the limits keep quiet frames audible in the average and loud
        // ones from taking it over.
        const double w = std::clamp (40.0 * rms, 0.2, 3.0);
        scoreTriads (chroma, bass, w, hop);

        // Memories of 120 s for the overall key and 5 s for detecting key changes.
        const double L = std::exp (-hop / 120.0);
        const double S = std::exp (-hop / 5.0);

        for (int k = 0; k < 12; ++k)
        {
            longChroma[k] = L * longChroma[k] + chroma[k] * w;
            longBassChroma[k] = L * longBassChroma[k] + bass[k] * w;
            recentMix[k] = S * recentMix[k] + (bass[k] * 0.6 + chroma[k]) * w;
        }
    }

    // Runs for gated-out frames too, so level, tempo and the other fields are still published.
    updateKey (hop, gatedIn);
}

void KeyTempoTracker::publishSnapshot()
{
    // The writer never waits: a publication that finds the lock taken is dropped, the next frame publishes again.
    const juce::SpinLock::ScopedTryLockType lock (publicationLock);

    if (lock.isLocked())
        published = working;
}

// Waits for the lock, so the reader gets one whole snapshot, though possibly an older one if a
// publication was dropped.
void KeyTempoTracker::readSnapshot (TrackerSnapshot& out)
{
    const juce::SpinLock::ScopedLockType lock (publicationLock);
    out = published;
}

} // namespace sx
