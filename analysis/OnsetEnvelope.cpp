/*
 * Builds an onset-strength curve from successive spectral frames and estimates one tempo from the
 * whole curve. Samples fill a ring; each completed hop turns the ring into magnitudes, and the
 * summed rises against the previous frame are appended to `values`. estimateBpm reads that list
 * without changing it, so it can be asked repeatedly as the curve grows. prepare must come first,
 * as it allocates the ring and the spectrum and sets the frame rate that converts lags to tempo.
 */
#include "analysis/OnsetEnvelope.h"

#include <algorithm>
#include <cmath>

namespace sx
{

namespace
{
    constexpr int lagsAtOnce = 4;
} // namespace

void OnsetEnvelope::prepare (double sampleRate)
{
    spectrum = std::make_unique<OnsetFrameMagnitudes>();
    ring.assign (frameSize, 0.0f);
    compressed.assign (OnsetFrameMagnitudes::bins, 0.0f);
    previous.assign (OnsetFrameMagnitudes::bins, 0.0f);
    // The factor is 1 / 512, so 48000 Hz gives 93.75 frames per second.
    framesPerSecond = sampleRate * 0.001953125;
    values.reserve (40000);
    writeIndex = 0;
    hopCounter = 0;
}

void OnsetEnvelope::pushSample (float x)
{
    ring[(size_t)writeIndex] = x;
    // The mask wraps correctly only if frameSize is a power of two.
    writeIndex = (writeIndex + 1) & (frameSize - 1);

    if (++hopCounter == hopSize)
    {
        hopCounter = 0;
        makeFrame();
    }
}

void OnsetEnvelope::pushSamples (const float* samples, int count)
{
    // The same as pushSample one by one, copied into the ring a hop at a time.
    while (count > 0)
    {
        // Stops at whichever comes first: the end of the input, of the hop or of the ring. No copy
        // crosses a wrap, and frames fall on the same samples however the input is divided.
        const int n = std::min ({count, hopSize - hopCounter, frameSize - writeIndex});
        std::copy (samples, samples + n, ring.begin() + writeIndex);
        writeIndex = (writeIndex + n) & (frameSize - 1);
        hopCounter += n;
        samples += n;
        count -= n;

        if (hopCounter == hopSize)
        {
            hopCounter = 0;
            makeFrame();
        }
    }
}

void OnsetEnvelope::makeFrame()
{
    // Oldest sample first: the ring from the write index to its end, then from its start.
    spectrum->compute (ring.data() + writeIndex, frameSize - writeIndex, ring.data(), compressed.data());
    addFrame (compressed.data());
}

void OnsetEnvelope::addFrame (const float* m)
{
    float onset = 0.0f;

    // Starts at 1 to leave out the DC bin. A bin going from 0.2 to 0.5 adds 0.3; one falling back
    // adds nothing.
    for (int k = 1; k < OnsetFrameMagnitudes::bins; ++k)
    {
        const float d = m[k] - previous[(size_t)k];
        previous[(size_t)k] = m[k];
        onset += std::max (d, 0.0f);
    }

    values.push_back (onset);
}

// Autocorrelates the cleaned curve, scans 60 to 200 bpm in quarter steps, then reconsiders half
// and double the winner. Returns 0 when there is less than 8 s of frames or no positive score.
float OnsetEnvelope::estimateBpm() const
{
    const int n = (int)values.size();

    if (n < (int)(framesPerSecond * 8.0))
        return 0.0f;

    // prefix[k] is the sum of the first k values, so each local mean below costs one subtraction
    // whatever the window.
    std::vector<double> prefix ((size_t)n + 1, 0.0);

    for (int k = 0; k < n; ++k)
        prefix[(size_t)k + 1] = prefix[(size_t)k] + values[(size_t)k];

    // Local-mean removal over 31 frames, then half-wave rectification.
    std::vector<double> q ((size_t)n);

    for (int i = 0; i < n; ++i)
    {
        const int lo = std::max (0, i - 15);
        // hi is exclusive. The window shrinks at the ends, and dividing by hi - lo keeps the mean
        // right: frame 0 averages 16 values.
        const int hi = std::min (n, i + 16);
        const double mean = (prefix[(size_t)hi] - prefix[(size_t)lo]) / (hi - lo);
        q[(size_t)i] = std::max (0.0, values[(size_t)i] - mean);
    }

    // Four beats at the slowest tempo, 60 bpm, plus a margin: 377 lags at 93.75 frames per second.
    const int maxLag = (int)std::ceil (framesPerSecond * 60.0 / 60.0 * 4.0) + 2;
    std::vector<double> acf ((size_t)maxLag + 1, 0.0);

    // A few lags side by side, each summed in order of j, so the loop vectorises without reordering a sum.
    for (int first = 1; first <= maxLag; first += lagsAtOnce)
    {
        double acc[lagsAtOnce] = {};
        const int lags = std::min (lagsAtOnce, maxLag + 1 - first);

        if (lags == lagsAtOnce && first + lagsAtOnce - 1 < n)
        {
            // Start-up part, where the longer lags have no partner yet: from first = 1, j = 1
            // serves one lag, j = 2 two, j = 3 three. From j = 4 on, all four run together.
            for (int j = first; j < first + lagsAtOnce - 1; ++j)
                for (int t = 0; t < lagsAtOnce && first + t <= j; ++t)
                    acc[t] += q[(size_t)(j - first - t)] * q[(size_t)j];

            for (int j = first + lagsAtOnce - 1; j < n; ++j)
                for (int t = 0; t < lagsAtOnce; ++t)
                    acc[t] += q[(size_t)(j - first - t)] * q[(size_t)j];
        }
        else
        {
            // Handles the last group when fewer than four lags remain.
            for (int t = 0; t < lags; ++t)
                for (int j = first + t; j < n; ++j)
                    acc[t] += q[(size_t)(j - first - t)] * q[(size_t)j];
        }

        for (int t = 0; t < lags; ++t)
            acf[(size_t)(first + t)] = acc[t];
    }

    const auto at = [&] (double x)
    {
        const int i = (int)x;

        if (i + 1 > maxLag)
            return 0.0;

        // Beat periods are rarely whole frames: 120 bpm at 93.75 frames per second is 46.875,
        // which mixes 0.125 of lag 46 with 0.875 of lag 47. Lags beyond the table count as 0.
        return (1.0 - (x - i)) * acf[(size_t)i] + (x - i) * acf[(size_t)i + 1];
    };

    const auto score = [&] (double bpm)
    {
        const double beat = framesPerSecond * 60.0 / bpm;
        return at (beat) + at (2.0 * beat) + at (4.0 * beat);
    };

    const auto prior = [] (double bpm)
    {
        // Bell curve over octaves centred on 115 bpm.
        const double octaves = std::log2 (bpm / 115.0) / 0.7;
        return std::exp (-0.5 * octaves * octaves);
    };

    double best = 0.0, bestScore = 0.0;

    for (double b = 60.0; b <= 200.0; b += 0.25)
    {
        const double s = score (b);

        if (s > bestScore)
        {
            bestScore = s;
            best = b;
        }
    }

    if (best <= 0.0)
        return 0.0f;

    // The scan itself ignores the prior; it is applied only from here, when tempi an octave apart
    // compete.
    double weighted = prior (best) * bestScore;
    const double scanned = best;

    // Half and double tempo get a second look, now weighed by the prior.
    for (const double candidate : {scanned * 0.5, scanned * 2.0})
    {
        if (candidate < 60.0 || candidate > 200.0)
            continue;

        double winner = candidate, winnerScore = 0.0;

        // Searches 1 bpm either side, since half or double the scanned value needn't sit exactly
        // on the peak.
        for (double offset = -1.0; offset <= 1.0; offset += 0.25)
        {
            const double s = score (candidate + offset);

            if (s > winnerScore)
            {
                winnerScore = s;
                winner = candidate + offset;
            }
        }

        const double w = prior (winner) * winnerScore;

        // The priors are about 0.41 at 60 bpm and 1 at 120, so a scanned 60 gives way to 120 once
        // the latter's raw score exceeds about 0.41 of its own.
        if (w > weighted)
        {
            best = winner;
            weighted = w;
        }
    }

    return (float)best;
}

} // namespace sx
