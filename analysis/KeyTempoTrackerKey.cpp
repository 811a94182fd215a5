// The key-finding half of KeyTempoTracker: profiles, triads, chroma blend, key scores and the per-frame update.
#include "analysis/KeyRelations.h"
#include "analysis/KeyTempoTracker.h"

#include <algorithm>
#include <cmath>

namespace sx
{

namespace
{
    // Entry k is the weight of the note k semitones above the tonic; buildKeyProfiles rotates the
    // tables to the other tonics.
    constexpr double krumhanslMajor[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    constexpr double krumhanslMinor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    constexpr double temperleyMajor[12] = {5, 2, 3.5, 2, 4.5, 4, 2, 4.5, 2, 3.5, 1.5, 4};
    constexpr double temperleyMinor[12] = {5, 2, 3.5, 4.5, 2, 4, 2, 4.5, 3.5, 2, 1.5, 4};

    // How much a chord speaks for a key, by the chord root's interval above the tonic.
    double chordWeight (int key, int chord)
    {
        // Keys and chords share one numbering: 0 to 11 major, 12 to 23 minor, each from C. For A
        // minor (21) and E major (4), v = (4 - 9 + 12) % 12 = 7, which scores 0.85 in the third
        // case.
        const int v = (chord % 12 - key % 12 + 12) % 12;
        const bool majorKey = key < 12;
        const bool majorChord = chord < 12;

        // Intervals not listed count against the key with -0.5, so a foreign chord lowers the vote
        // and isn't merely ignored.
        if (majorKey && majorChord)
            return v == 0 ? 1.0 : v == 5 ? 0.7 : v == 7 ? 0.85 : -0.5;
        if (majorKey)
            return v == 2 ? 0.5 : v == 4 ? 0.35 : v == 9 ? 0.6 : -0.5;
        if (majorChord)
            return v == 3 ? 0.55 : v == 5 ? 0.3 : v == 7 ? 0.85 : v == 8 ? 0.7 : v == 10 ? 0.6 : -0.5;
        return v == 0 ? 1.0 : v == 5 ? 0.7 : v == 7 ? 0.45 : -0.5;
    }

    // A set with no content is copied as it is, which avoids dividing by zero and leaves an empty
    // histogram at zero.
    void divideBySum (double out[12], const double in[12])
    {
        double sum = 0.0;

        for (int k = 0; k < 12; ++k)
            sum += in[k];

        for (int k = 0; k < 12; ++k)
            out[k] = sum > 1e-12 ? in[k] / sum : in[k];
    }
} // namespace

// Each table is divided by its largest entry so both sources weigh alike. Zero mean and unit norm
// then let voteChordRelations obtain a correlation from a plain dot product.
void KeyTempoTracker::buildKeyProfiles()
{
    double major[12], minor[12];

    for (int k = 0; k < 12; ++k)
    {
        major[k] = temperleyMajor[k] / 5.0 + krumhanslMajor[k] / 6.35;
        minor[k] = krumhanslMinor[k] / 6.33 + temperleyMinor[k] / 5.0;
    }

    normaliseProfile (major);
    normaliseProfile (minor);

    for (int t = 0; t < 12; ++t)
        for (int k = 0; k < 12; ++k)
        {
            // Rotates the shape to tonic t: for A (t = 9), the fifth at k = 7 lands on (9 + 7) %
            // 12 = 4, which is E.
            keyProfiles[t][(t + k) % 12] = major[k];
            keyProfiles[12 + t][(t + k) % 12] = minor[k];
        }
}

// Matches the frame against 24 triad templates and credits the winner to the chord statistics.
// Must run after analysedSeconds has advanced for the frame and before updateKey reads the
// statistics.
void KeyTempoTracker::scoreTriads (const double chroma[12], const double bass[12], double weight, double hopSeconds)
{
    double mixed[12];
    double sumSquares = 0.0;

    for (int k = 0; k < 12; ++k)
    {
        mixed[k] = chroma[k] + 0.6 * bass[k];
        sumSquares += mixed[k] * mixed[k];
    }

    const double n = std::sqrt (sumSquares);

    if (n < 1e-12)
        return;

    // Dividing by both norms makes the template part a cosine similarity of at most 1, independent
    // of loudness.
    const double e = n * std::sqrt (2.45); // 2.45 = 1 + 0.9^2 + 0.8^2, the template's norm
    int best = -1;
    double bestScore = 0.0;

    for (int t = 0; t < 24; ++t)
    {
        const int r = t % 12;
        const int third = (r + (t < 12 ? 4 : 3)) % 12;
        const int fifth = (r + 7) % 12;
        // The bass term favours the chord whose root is in the bass, which separates triads that
        // share two notes, such as C major and A minor.
        const double score = (mixed[r] + 0.9 * mixed[third] + 0.8 * mixed[fifth]) / e + 0.3 * bass[r];

        if (score > bestScore)
        {
            bestScore = score;
            best = t;
        }
    }

    // An unclear frame leaves the statistics wholly untouched, without even the decay, so they
    // fade only as new chords are recognised.
    if (best < 0 || bestScore < 0.55)
        return;

    // A clearer match counts for more: a score of 0.9 at weight 1 adds 0.5, one just at the
    // threshold adds 0.15.
    const double inc = (bestScore - 0.4) * weight;
    const double longDecay = std::exp (-hopSeconds / 120.0);
    const double shortDecay = std::exp (-hopSeconds / 5.0);

    for (int j = 0; j < 24; ++j)
    {
        longChords[j] *= longDecay;
        shortChords[j] *= shortDecay;
    }

    longChords[best] += inc;
    shortChords[best] += inc;

    // Collects the opening chords without decay. The first accepted frame at or after 2.5 s of
    // analysed audio fixes the strongest as the tonic triad, which later gives that key a bonus.
    if (tonicTriad == -1)
    {
        earlyChords[best] += inc;

        if (analysedSeconds >= 2.5)
        {
            const int first = (int)(std::max_element (earlyChords, earlyChords + 24) - earlyChords);

            if (earlyChords[first] > 0.0)
                tonicTriad = first;
        }
    }
}

// Holds for a mostly monophonic-sounding input: over 200 non-silent pitch frames (about 4.3 s at
// 12 kHz), more than half with a clear pitch, and little energy in the sub-bass. The counts run
// since reset, so the answer changes slowly.
bool KeyTempoTracker::hasPitchedMaterial() const
{
    return pitchFrames > 200 && (double)pitchedFrames > 0.5 * (double)pitchFrames && inputEnergy > 1e-9 &&
           subBassEnergy / inputEnergy < 0.12;
}

std::array<double, 12> KeyTempoTracker::blendChroma() const
{
    double A[12], B[12], P[12];
    divideBySum (A, longChroma);
    divideBySum (B, longBassChroma);
    divideBySum (P, pitchHistogram);

    const bool pitched = hasPitchedMaterial();
    std::array<double, 12> out;

    for (int k = 0; k < 12; ++k)
    {
        // The sets are scaled to unit sums first, so the factors are true proportions. With A =
        // 0.2, B = 0.1 and P = 0.4, h is 0.26 and the pitched blend 0.33.
        const double h = 0.6 * B[k] + A[k];
        out[(size_t)k] = pitched ? 0.5 * h + 0.5 * P[k] : h;
    }

    return out;
}

// Scores each key from the chroma's correlation with its profile, then adds the bass, chord and
// tonic evidence. The caller picks the chord statistics, long or short, while the bass and the
// tonic triad are the same for both.
void KeyTempoTracker::voteChordRelations (const double v[12], const double C[24], double out[24]) const
{
    double Bn[12];
    divideBySum (Bn, longBassChroma);

    double bMax = 0.0;
    double T = 0.0;

    for (int k = 0; k < 12; ++k)
        bMax = std::max (bMax, Bn[k]);

    for (int j = 0; j < 24; ++j)
        T += C[j];

    double mean = 0.0;

    for (int k = 0; k < 12; ++k)
        mean += v[k];

    mean /= 12.0;

    for (int i = 0; i < 24; ++i)
    {
        double u = 0.0, dot = 0.0;

        for (int k = 0; k < 12; ++k)
        {
            const double c = v[k] - mean;
            u += c * c;
            dot += c * keyProfiles[i][k];
        }

        // The profiles already have unit norm, so dividing by the chroma's norm completes the
        // correlation. A flat chroma has no shape and scores 0.
        double s = u > 1e-18 ? dot / std::sqrt (u) : 0.0;

        if (bMax > 0.0)
            s += 0.06 * Bn[i % 12] / bMax;

        if (T > 1e-9)
        {
            double vote = 0.0;

            for (int j = 0; j < 24; ++j)
                vote += chordWeight (i, j) * C[j];

            // vote / T is the average chord weight. With C major at 6 and G major at 4, F major
            // gets (0.85 * 6 - 0.5 * 4) / 10 = 0.31, scaled to 0.39, while C major gets 0.94,
            // scaled and clamped to 1. Without chord evidence the correlation stands alone.
            vote = std::clamp (1.25 * vote / T, -1.0, 1.0);
            s = 0.55 * vote + 0.45 * s;
        }

        if (tonicTriad != -1 && tonicTriad == i)
            s += 0.16;

        // The small bonus tips near ties towards minor.
        out[i] = s + (i >= 12 ? 0.02 : 0.0);
    }
}

// Keeps the four best keys by insertion. The final swap exchanges only the keys, so the scores
// stay in descending order.
void KeyTempoTracker::rankKeys (const double chroma[12], int keys[4], double scores[4], bool useShortStatistics) const
{
    for (int r = 0; r < 4; ++r)
    {
        keys[r] = -1;
        // Below any reachable score, so the first four keys always fill the slots.
        scores[r] = -2.0;
    }

    double all[24];
    voteChordRelations (chroma, useShortStatistics ? shortChords : longChords, all);

    for (int i = 0; i < 24; ++i)
    {
        for (int r = 0; r < 4; ++r)
        {
            // Strict comparison leaves equal scores in key order, lower index first.
            if (all[i] > scores[r])
            {
                for (int m = 3; m > r; --m)
                {
                    keys[m] = keys[m - 1];
                    scores[m] = scores[m - 1];
                }

                keys[r] = i;
                scores[r] = all[i];
                break;
            }
        }
    }

    // A relative key that is the detected tonic triad wins a near tie.
    if (keys[0] >= 0 && keys[1] >= 0 && keys[1] == relativeKey (keys[0]) && scores[0] - scores[1] < 0.06 &&
        tonicTriad == keys[1])
        std::swap (keys[0], keys[1]);
}

// Ranks the long-term key, follows key changes over the short-term evidence, and publishes the
// result. Only the change tracking needs a frame that passed the level gate.
void KeyTempoTracker::updateKey (double hopSeconds, bool gatedIn)
{
    const auto blended = blendChroma();
    double sum = 0.0;

    for (double b : blended)
        sum += b;

    // Starting from the last snapshot keeps its key and chroma when this frame has no blended
    // evidence.
    TrackerSnapshot snap = working;
    snap.analysedSeconds = (float)analysedSeconds;
    snap.level = std::clamp (2.0f * peakFollower, 0.0f, 1.0f);
    snap.pitched = hasPitchedMaterial();
    snap.subBassRatio = inputEnergy > 1e-9 ? (float)(subBassEnergy / inputEnergy) : 0.0f;
    snap.tonicTriad = tonicTriad;

    double chordSum = 0.0;

    for (double c : longChords)
        chordSum += c;

    for (int j = 0; j < 24; ++j)
        snap.chordShares[j] = chordSum > 0.0 ? (float)(longChords[j] / chordSum) : 0.0f;

    snap.bpm = tempo > 0.0 ? (float)tempo : 0.0f;

    int N = snap.key;
    bool stable = snap.keyStable;

    if (sum > 1e-9)
    {
        const double largest = *std::max_element (blended.begin(), blended.end());

        for (int k = 0; k < 12; ++k)
            snap.chroma[k] = (float)(blended[(size_t)k] / largest);

        int keys[4];
        double scores[4];
        rankKeys (blended.data(), keys, scores, false);
        N = keys[0];

        if (N == lastBestKey)
        {
            // Time the same key has stayed on top; one frame with another winner restarts it, and
            // both confidence and stability depend on it.
            bestKeySeconds += hopSeconds;
        }
        else
        {
            lastBestKey = N;
            bestKeySeconds = 0.0;
        }

        const double strength = std::clamp (scores[0], 0.0, 1.0);
        snap.key = N;
        snap.keyStrength = (float)strength;
        // Product of listening time (full after 8 s), strength, and holding time (0.35 rising to
        // 1). After 4 s, with strength 0.8 and 0.6 s on top: 0.5 * 0.8 * 0.55 = 0.22.
        snap.keyConfidence = (float)std::clamp (std::clamp (analysedSeconds * 0.125, 0.0, 1.0) * strength *
                                                    std::clamp (bestKeySeconds / 3.0 + 0.35, 0.0, 1.0),
                                                0.0, 0.99);
        stable = analysedSeconds >= 5.0 && bestKeySeconds >= 2.0 && strength >= 0.55;
        snap.keyStable = stable;

        for (int r = 0; r < 3; ++r)
        {
            snap.runnerUpKeys[r] = keys[r + 1];
            snap.runnerUpStrengths[r] = (float)std::clamp (scores[r + 1], 0.0, 1.0);
        }
    }

    if (gatedIn && analysedSeconds > 0.0)
    {
        double recent[12];
        divideBySum (recent, recentMix);

        int keys[4];
        double scores[4];
        rankKeys (recent, keys, scores, true);
        int R = keys[0];
        const double r = scores[0];

        // Relative keys share their notes, so a move between them isn't treated as a key change.
        if (N >= 0 && R == relativeKey (N))
            R = N;

        if (segmentCount == 0)
        {
            if (stable)
            {
                // The first segment opens only once the key is stable but is dated back to the
                // start.
                segments[0] = {0.0f, N};
                segmentCount = 1;
            }
        }
        else if (R == segments[segmentCount - 1].key || !(r > 0.6))
        {
            // Returning to the current key, or weak evidence, discards the candidate, so a change
            // needs an unbroken run.
            candidateKey = -1;
            candidateSeconds = 0.0;
        }
        else if (R == candidateKey)
        {
            candidateSeconds += hopSeconds;

            if (candidateSeconds >= 3.0 && segmentCount < TrackerSnapshot::maxSegments)
            {
                // The start is dated back past the candidate's run: at 60 s with a 3 s run it
                // becomes 53.5, never below 0. Times count analysed audio, so gated silence isn't
                // included. Once the array is full, no more segments are added.
                segments[segmentCount++] = {(float)std::max (0.0, analysedSeconds - candidateSeconds - 3.5), R};
                candidateKey = -1;
                candidateSeconds = 0.0;
            }
        }
        else
        {
            candidateKey = R;
            candidateSeconds = 0.0;
        }

        // Until a change is recorded, the sole segment follows the overall key, even when that is
        // revised.
        if (segmentCount == 1)
            segments[0].key = N;
    }

    snap.segmentCount = segmentCount;

    for (int s = 0; s < segmentCount; ++s)
        snap.segments[s] = segments[s];

    working = snap;
    publishSnapshot();
}

} // namespace sx
