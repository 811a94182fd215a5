/*
 * Feeds synthetic signals to an onset envelope, which gathers one value per 512 samples, and
 * checks the tempo estimated from it. An estimate of 0 means that no tempo was found.
 */
#include "analysis/OnsetEnvelope.h"

#include "AnalysisSignals.h"

#include <gtest/gtest.h>

namespace
{

float estimate (const std::vector<float>& x, double sampleRate)
{
    sx::OnsetEnvelope envelope;
    envelope.prepare (sampleRate);
    envelope.pushSamples (x.data(), (int)x.size());
    return envelope.estimateBpm();
}

TEST (OnsetEnvelope, OneValuePerHop)
{
    sx::OnsetEnvelope a, b;
    a.prepare (44100.0);
    b.prepare (44100.0);
    EXPECT_DOUBLE_EQ (a.getFramesPerSecond(), 86.1328125);

    const auto x = sxtest::clickTrack (44100.0, 100.0, 2.0);

    for (float s : x)
        a.pushSample (s);

    // Pushing a block at a time gives the same envelope as pushing sample by sample.
    b.pushSamples (x.data(), 1000);
    // The split at 1000 falls inside a hop (512 + 488), so the unfinished hop must carry over
    // between calls.
    b.pushSamples (x.data() + 1000, (int)x.size() - 1000);

    EXPECT_EQ (a.getValues().size(), x.size() / 512);
    EXPECT_EQ (a.getValues(), b.getValues());
}

TEST (OnsetEnvelope, ClickTempi)
{
    for (double bpm : {90.0, 120.0, 140.0})
        EXPECT_NEAR (estimate (sxtest::clickTrack (44100.0, bpm, 10.0), 44100.0), bpm, 1.0) << bpm;

    EXPECT_NEAR (estimate (sxtest::clickTrack (48000.0, 128.0, 10.0), 48000.0), 128.0, 1.0);
}

TEST (OnsetEnvelope, NeedsEightSecondsOfMaterial)
{
    // At 44100 Hz these lengths give about 680 and 697 envelope values, one on either side of the
    // minimum.
    EXPECT_EQ (estimate (sxtest::clickTrack (44100.0, 120.0, 7.9), 44100.0), 0.0f);
    EXPECT_GT (estimate (sxtest::clickTrack (44100.0, 120.0, 8.1), 44100.0), 0.0f);
}

TEST (OnsetEnvelope, SilenceAndSteadyToneHaveNoTempo)
{
    // A constant level has no changes after its start, so it offers no beats, just like silence.
    EXPECT_EQ (estimate (std::vector<float> (44100 * 10, 0.0f), 44100.0), 0.0f);
    EXPECT_EQ (estimate (std::vector<float> (44100 * 10, 0.25f), 44100.0), 0.0f);
}

} // namespace
