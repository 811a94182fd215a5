/*
 * Feeds synthetic audio to sx::KeyTempoTracker and checks the rates, key, tuning and tempo it
 * reports. A test calls prepare with the sample rate first, then feed, which passes the signal on
 * in blocks and returns a snapshot. The tracker carries its state from one feed to the next, which
 * the tuning test relies on and the tempo test undoes with reset. The last two tests check pitch
 * difference sums and key arithmetic without a tracker.
 */
#include "analysis/KeyTempoTracker.h"
#include "analysis/KeyRelations.h"
#include "analysis/PitchDifferences.h"

#include "AnalysisSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{

// Six seconds at 44100 Hz make 32 blocks of 8192 and a last one of 2456. Nothing is reset here, so
// a second call continues the same stream.
sx::TrackerSnapshot feed (sx::KeyTempoTracker& tracker, const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); i += 8192)
        tracker.process (x.data() + i, (int)std::min<size_t> (8192, x.size() - i));

    sx::TrackerSnapshot snapshot;
    tracker.readSnapshot (snapshot);
    return snapshot;
}

TEST (KeyTempoTracker, RatesFollowTheInputRate)
{
    struct Case
    {
        double rate;
        int decimation;
        double decimated;
        int frameLength;
        double frameRate;
    };

    // Onset frames are whole numbers of decimated samples, so their rate can miss 100 Hz: 44100 /
    // 4 = 11025, and 11025 / 110 = 100.227.
    const Case cases[] = {
        {8000.0, 1, 8000.0, 80, 100.0},    {44100.0, 4, 11025.0, 110, 100.2272727}, {48000.0, 4, 12000.0, 120, 100.0},
        {96000.0, 8, 12000.0, 120, 100.0}, {192000.0, 16, 12000.0, 120, 100.0},
    };

    for (const auto& c : cases)
    {
        sx::KeyTempoTracker tracker;
        tracker.prepare (c.rate);
        EXPECT_EQ (tracker.getDecimationFactor(), c.decimation) << c.rate;
        EXPECT_DOUBLE_EQ (tracker.getDecimatedRate(), c.decimated) << c.rate;
        EXPECT_EQ (tracker.getOnsetFrameLength(), c.frameLength) << c.rate;
        EXPECT_NEAR (tracker.getOnsetFrameRate(), c.frameRate, 1e-6) << c.rate;

        // The anti-alias sections sit at 0.42 of the decimated rate (3360 Hz at 8000 Hz input).
        sx::Biquad expected;
        sx::Biquad::makeLowPass (expected, c.rate, 0.42 * c.decimated, 0.54);
        EXPECT_EQ (tracker.getAntiAlias (0).b0, expected.b0) << c.rate;
        EXPECT_EQ (tracker.getAntiAlias (0).a1, expected.a1) << c.rate;
    }
}

TEST (KeyTempoTracker, SilenceFindsNoKeyAndNoTempo)
{
    sx::KeyTempoTracker tracker;
    tracker.prepare (44100.0);
    const auto snapshot = feed (tracker, std::vector<float> (44100 * 6, 0.0f));
    // -1 means no key and 0 no tempo. The analysed time also stays 0 although six seconds went in,
    // so silence does not count towards it.
    EXPECT_EQ (snapshot.key, -1);
    EXPECT_EQ (snapshot.bpm, 0.0f);
    EXPECT_EQ (snapshot.analysedSeconds, 0.0f);
    EXPECT_EQ (snapshot.segmentCount, 0);
}

TEST (KeyTempoTracker, NonFiniteSamplesCountAsSilence)
{
    sx::KeyTempoTracker clean, dirty;
    clean.prepare (44100.0);
    dirty.prepare (44100.0);

    auto x = sxtest::sine (44100.0, 440.0, 0.5, 3.0);
    auto y = x;

    // The clean signal gets zeros at the very positions damaged in the other, so equal results
    // show that the bad samples were taken as zeros.
    for (size_t i = 1000; i < y.size(); i += 5000)
    {
        y[i] = i % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        x[i] = 0.0f;
    }

    const auto a = feed (clean, x);
    const auto b = feed (dirty, y);
    EXPECT_EQ (a.key, b.key);
    EXPECT_EQ (a.level, b.level);
    EXPECT_EQ (a.keyStrength, b.keyStrength);
    EXPECT_TRUE (std::equal (a.chroma, a.chroma + 12, b.chroma));
}

TEST (KeyTempoTracker, Tone440FeedsPitchClassA)
{
    sx::KeyTempoTracker tracker;
    tracker.prepare (48000.0);
    const auto snapshot = feed (tracker, sxtest::sine (48000.0, 440.0, 0.5, 4.0));

    // Pitch classes count up from C = 0, which puts A at 9.
    const double* histogram = tracker.getPitchHistogram();
    EXPECT_GT (histogram[9], 0.0);

    for (int pc = 0; pc < 12; ++pc)
        EXPECT_TRUE (pc == 9 || histogram[pc] == 0.0) << pc;

    EXPECT_EQ (std::max_element (snapshot.chroma, snapshot.chroma + 12) - snapshot.chroma, 9);
    EXPECT_NEAR (tracker.getTuningOffset(), 0.0, 2.0);
}

TEST (KeyTempoTracker, SharpToneMovesTuningTowardsItsOffset)
{
    sx::KeyTempoTracker tracker;
    tracker.prepare (48000.0);
    // 20 cents above 440 Hz, about 445.1 Hz.
    const double sharp = 440.0 * std::pow (2.0, 20.0 / 1200.0);
    feed (tracker, sxtest::sine (48000.0, sharp, 0.5, 1.0));
    const double early = tracker.getTuningOffset();
    // This continues the same tracker, so the later offset rests on nine seconds of tone in all.
    feed (tracker, sxtest::sine (48000.0, sharp, 0.5, 8.0));
    const double later = tracker.getTuningOffset();

    EXPECT_GT (early, 0.0);
    EXPECT_LE (early, 2.0 * 11); // at most 2 cents per frame
    EXPECT_GT (later, early);
    EXPECT_NEAR (later, 20.0, 3.0);
}

TEST (KeyTempoTracker, SustainedCMajorTriadIsCMajor)
{
    sx::KeyTempoTracker tracker;
    tracker.prepare (44100.0);
    // C3 in the bass, then C4, E4, G4.
    const auto snapshot = feed (tracker, sxtest::chord (44100.0, {130.81, 261.63, 329.63, 392.0}, 0.15, 8.0));
    EXPECT_EQ (snapshot.tonicTriad, 0);
    EXPECT_EQ (snapshot.key, 0);
    EXPECT_TRUE (snapshot.keyStable);
    EXPECT_EQ (snapshot.segmentCount, 1);
    EXPECT_EQ (snapshot.segments[0].key, 0);
}

TEST (KeyTempoTracker, ClicksAt120Bpm)
{
    sx::KeyTempoTracker tracker;
    tracker.prepare (44100.0);
    EXPECT_EQ (feed (tracker, sxtest::clickTrack (44100.0, 120.0, 3.5)).bpm, 0.0f); // too short for a tempo

    // Starts over without another prepare, so that the short track leaves nothing behind for the
    // second result.
    tracker.reset();
    EXPECT_EQ (feed (tracker, sxtest::clickTrack (44100.0, 120.0, 12.0)).bpm, 120.0f);
}

TEST (PitchDifferences, MatchThePlainSums)
{
    juce::Random random (11);
    // The plain sum below reads up to index 255 + 249 + pitchLagsAtOnce - 1, so 600 samples are
    // enough only while pitchLagsAtOnce is at most 96.
    std::vector<float> x (600);

    for (auto& v : x)
        v = random.nextFloat() - 0.5f;

    for (int first : {1, 9, 170, 249})
    {
        double out[sx::pitchLagsAtOnce];
        sx::pitchDifferences (x.data(), first, out);

        for (int t = 0; t < sx::pitchLagsAtOnce; ++t)
        {
            double expected = 0.0;

            for (int j = 0; j < 256; ++j)
            {
                // The subtraction is done in float and widened afterwards. Subtracting in double
                // could round differently and break the exact comparison below.
                const double d = (double)(x[(size_t)j] - x[(size_t)(j + first + t)]);
                expected += d * d;
            }

            EXPECT_EQ (out[t], expected) << first + t;
        }
    }
}

TEST (KeyRelations, RelativeKeysAndProfiles)
{
    // A major key k pairs with minor 12 + (k + 9) % 12, so 11 gives 20; a minor key goes back by
    // (k - 12 + 3) % 12, so 23 gives 2.
    const std::pair<int, int> cases[] = {{0, 21}, {21, 0}, {11, 20}, {12, 3}, {9, 18}, {23, 2}};

    for (const auto& [key, relative] : cases)
        EXPECT_EQ (sx::relativeKey (key), relative) << key;

    // The mean is 6.5 and the squared distances from it add up to 143; subtracting the one and
    // dividing by the root of the other meets both checks.
    double profile[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    sx::normaliseProfile (profile);
    double sum = 0.0, squares = 0.0;

    for (double p : profile)
    {
        sum += p;
        squares += p * p;
    }

    EXPECT_NEAR (sum, 0.0, 1e-12);
    EXPECT_NEAR (squares, 1.0, 1e-12);
}

} // namespace
