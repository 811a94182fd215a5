// The per-sample detectors of KeyTempoTracker: three-band onsets with a tempo estimate once a second,
// and a YIN pitch detector every 256 samples that feeds the pitch-class histogram.
#include "analysis/KeyTempoTracker.h"
#include "analysis/PitchDifferences.h"

#include <algorithm>
#include <cmath>

namespace sx
{

namespace
{
    // processPitch writes at index and index + this window, so the pitch ring must hold at least
    // two windows.
    constexpr int pitchWindow = 512;
    constexpr int pitchHop = 256;
    constexpr int maxPitchLag = 255;
    constexpr int lagsAtOnce = pitchLagsAtOnce;

} // namespace

// Accumulates band energies per sample and turns them into one onset value per frame. The filters
// keep state, so they must run on every decimated sample.
void KeyTempoTracker::processOnset (float sample)
{
    const double s = sample;
    const double low = Biquad::process (lowPass180, s);
    bandEnergy[0] += low * low;
    const double mid = Biquad::process (lowPass2000, Biquad::process (highPass200, s));
    bandEnergy[1] += mid * mid;
    const double high = Biquad::process (highPass2000, s);
    bandEnergy[2] += high * high;
    const double sub = Biquad::process (lowPass90b, Biquad::process (lowPass90a, s));
    // Unlike bandEnergy, these two sums run on since reset; their ratio feeds hasPitchedMaterial
    // and the snapshot.
    subBassEnergy += sub * sub;
    inputEnergy += s * s;

    if (++samplesInOnsetFrame < onsetFrameLength)
        return;

    samplesInOnsetFrame = 0;
    double c[3];

    for (int b = 0; b < 3; ++b)
    {
        // Mean power per sample on a log scale, so frame length doesn't matter and a rise counts
        // by ratio at higher levels. A mean power of 0.01 gives log1p (10) = 2.4.
        c[b] = std::log1p (bandEnergy[b] * 1000.0 / onsetFrameLength);
        bandEnergy[b] = 0.0;
    }

    // Only rises count, since a decaying note isn't an onset.
    const double onset = 1.2 * std::max (0.0, c[0] - previousBand[0]) + std::max (0.0, c[1] - previousBand[1]) +
                         0.8 * std::max (0.0, c[2] - previousBand[2]);

    for (int b = 0; b < 3; ++b)
        previousBand[b] = c[b];

    onsetRing[(size_t)onsetWriteIndex] = (float)onset;
    onsetWriteIndex = (onsetWriteIndex + 1) % onsetRingSize;
    ++totalOnsetFrames;

    if (++framesSinceTempoUpdate >= 100)
    {
        framesSinceTempoUpdate = 0;
        updateTempo();
    }
}

// Finds the beat period by autocorrelating the onset history, then smooths the estimates with a
// median. Too little history or a flat one returns early and leaves the tempo and its history as
// they were.
void KeyTempoTracker::updateTempo()
{
    if (totalOnsetFrames < 400)
        return;

    const int n = (int)std::min<juce::int64> (totalOnsetFrames, onsetRingSize);
    std::vector<double> r ((size_t)n);
    double mean = 0.0;

    for (int i = 0; i < n; ++i)
    {
        // Unrolls the ring oldest first: with 400 frames written and n = 400, i = 0 maps to slot
        // 0.
        r[(size_t)i] = onsetRing[(size_t)((onsetWriteIndex + i - n + onsetRingSize) % onsetRingSize)];
        mean += r[(size_t)i];
    }

    mean /= n;
    double E = 0.0;

    for (auto& v : r)
    {
        v -= mean;
        E += v * v;
    }

    if (E < 1e-9)
        return;

    // Lag and tempo are reciprocal: at 100 frames per second, 200 to 60 bpm are lags 30 to 100.
    const double fpm = onsetFrameRate * 60.0;
    const int jMin = (int)std::floor (fpm / 200.0);
    const int jMax = (int)std::ceil (fpm / 60.0);
    std::vector<double> acf ((size_t)jMax + 2, 0.0);

    // One extra lag at each end is computed because the interpolation below reads both neighbours
    // of the winner.
    for (int k = std::max (0, jMin - 1); k <= jMax + 1 && k < n - 1; ++k)
    {
        double sum = 0.0;

        for (int l = k; l < n; ++l)
            sum += r[(size_t)(l - k)] * r[(size_t)l];

        acf[(size_t)k] = sum / E;
    }

    double bestScore = -1e9;
    int h = 0;

    for (int j = std::max (1, jMin); j <= jMax; ++j)
    {
        double s = acf[(size_t)j];

        // A true beat also repeats at its multiples. Those beyond the table are skipped: with jMax
        // = 100, lag 50 gains from lag 100, lag 60 gains nothing.
        if (2 * j <= jMax + 1)
            s += 0.5 * acf[(size_t)(2 * j)];
        if (4 * j <= jMax + 1)
            s += 0.25 * acf[(size_t)(4 * j)];

        const double b = fpm / j;
        // Bell curve over octaves around 110 bpm. It scales a score by 0.55 to 1, so it settles
        // close calls without ruling out distant tempi.
        const double octaves = std::log2 (b / 110.0) / 0.55;
        const double prior = std::exp (-0.5 * octaves * octaves);
        const double score = s * (0.45 * prior + 0.55);

        if (score > bestScore)
        {
            bestScore = score;
            h = j;
        }
    }

    double estimate = -1.0;

    if (h > 0)
    {
        const double before = acf[(size_t)(h - 1)], at = acf[(size_t)h], after = acf[(size_t)(h + 1)];
        const double d = before - 2.0 * at + after;
        const double offset = std::abs (d) > 1e-12 ? std::clamp ((before - after) * 0.5 / d, -0.5, 0.5) : 0.0;

        // A weak peak leaves the estimate at -1. That is stored too, and counts against the
        // majority test below.
        if (at >= 0.3)
            estimate = fpm / (h + offset);
    }

    tempoHistory.push_back (estimate);

    if (tempoHistory.size() > 9)
        tempoHistory.erase (tempoHistory.begin());

    std::vector<double> confident;

    for (double e : tempoHistory)
        if (e > 0.0)
            confident.push_back (e);

    // At least half of the last nine estimates must be confident: five when the history is full.
    // The median then ignores a lone half- or double-tempo reading, as in 60, 120, 120.
    if (!confident.empty() && 2 * confident.size() >= tempoHistory.size())
    {
        std::sort (confident.begin(), confident.end());
        tempo = std::round (confident[confident.size() / 2]);
    }
    else
    {
        tempo = 0.0;
    }
}

// Looks for the shortest clear period in the last 512 samples, every 256 samples, and adds its
// pitch class to the histogram.
void KeyTempoTracker::processPitch (float s)
{
    pitchRing[(size_t)pitchWriteIndex] = s;
    pitchRing[(size_t)(pitchWriteIndex + pitchWindow)] = s;
    pitchWriteIndex = (pitchWriteIndex + 1) % pitchWindow;

    if (++pitchCounter < pitchHop)
        return;

    pitchCounter = 0;

    // The ring holds every sample twice, so the last 512 samples are contiguous from the write index.
    const float* x = pitchRing.data() + pitchWriteIndex;
    double energy = 0.0;

    for (int i = 0; i < pitchWindow; ++i)
        energy += (double)x[i] * (double)x[i];

    energy /= pitchWindow;

    // Silence returns before pitchFrames is counted, so pauses don't lower the share of pitched
    // frames.
    if (energy < 1e-6)
        return;

    ++pitchFrames;

    // Lags for 1500 down to 70 Hz: 8 to 171 at 12 kHz. The cap protects the fixed-size arrays at
    // higher decimated rates.
    const int tauMin = std::max (2, (int)(decimatedRate / 1500.0));
    const int tauMax = std::min ((int)(decimatedRate / 70.0), maxPitchLag);

    // d(tau) for tau = 1..tauMax, computed a few lags at a time; lags past tauMax read at most one
    // window beyond the 512 samples and are never used.
    double d[maxPitchLag + lagsAtOnce + 1];

    for (int tau = 1; tau <= tauMax; tau += lagsAtOnce)
        pitchDifferences (x, tau, d + tau);

    double normalised[maxPitchLag + 2];
    double running = 0.0;

    for (int tau = 1; tau <= tauMax; ++tau)
    {
        running += d[tau];
        // Each difference is divided by the mean of those up to its lag, so the loop starts at 1
        // although the search starts at tauMin. Values near 0 mean a close repeat; an all-zero sum
        // gives 1, meaning no pitch.
        normalised[tau] = running > 0.0 ? tau * d[tau] / running : 1.0;
    }

    int tau = tauMin;

    // The first dip below the threshold is taken, not the deepest, because multiples of the period
    // dip as well and would read octaves too low.
    while (tau <= tauMax && !(normalised[tau] < 0.15))
        ++tau;

    if (tau > tauMax)
        return;

    // Walks from the threshold crossing down to the bottom of that dip.
    while (tau + 1 <= tauMax && normalised[tau] > normalised[tau + 1])
        ++tau;

    ++pitchedFrames;

    double t = tau;

    if (tauMin < tau && tau < tauMax)
    {
        const double dd = normalised[tau - 1] - 2.0 * normalised[tau] + normalised[tau + 1];

        if (std::abs (dd) > 1e-12)
            t = tau + std::clamp ((normalised[tau - 1] - normalised[tau + 1]) * 0.5 / dd, -0.5, 0.5);
    }

    // At 12 kHz a period of 27.27 samples is 440 Hz, note 69, pitch class 9.
    const double f0 = decimatedRate / t;
    const int note = (int)std::round (12.0 * std::log2 (f0 / 440.0) + 69.0 - tuningOffset / 100.0);
    const int pc = ((note % 12) + 12) % 12;
    // Clear and loud frames count more: a dip of 0.1 at RMS 0.025 weighs 0.9.
    const double weight = (1.0 - normalised[tau]) * std::clamp (40.0 * std::sqrt (energy), 0.2, 3.0);
    const double decay = std::exp (-pitchHop / decimatedRate / 120.0);

    // Fades only when a pitch is found, so unpitched passages leave the histogram alone.
    for (double& h : pitchHistogram)
        h *= decay;

    pitchHistogram[pc] += weight;
}

} // namespace sx
