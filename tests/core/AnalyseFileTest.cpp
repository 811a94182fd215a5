/*
 * Writes synthesised signals to temporary audio files, runs the analysis on them and compares
 * loudness, peaks, tempo, key and duration with values that follow from the signals. A made-up
 * audio format, whose reader can fail on one block, covers damaged audio. The last cases compare
 * the threaded analysis with the one on the calling thread, bit for bit, and count the process's
 * threads to show that helpers are joined before the call returns. Cancelled, unreadable and
 * damaged input must leave the caller's result as it was.
 */
#include "analysis/AnalyseFile.h"

#include "AnalysisSignals.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

namespace
{

// Keeps the return value apart from result.ok, so that a test can check that the two agree.
struct Analysed
{
    bool returned = false;
    sx::AnalysisResult result;
};

Analysed analyse (juce::AudioFormatManager& formats, const juce::File& file)
{
    Analysed a;
    // Both callbacks may be null: the analysis then runs without asking for cancellation or
    // reporting progress.
    a.returned = sx::analyseFile (formats, file, a.result, nullptr, nullptr);
    return a;
}

class AnalyseFile : public ::testing::Test
{
protected:
    AnalyseFile() { formats.registerBasicFormats(); }

    Analysed analyseChannels (const std::vector<std::vector<float>>& channels, double rate, int bits = 24)
    {
        // The counter gives each file its own name, so one test can analyse several signals side
        // by side.
        const auto file = dir.file ("t" + juce::String (++files) + ".wav");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE (sxtest::writeWav (file, channels, rate, bits));
        return analyse (formats, file);
    }

    juce::AudioFormatManager formats;
    sxtest::TempDir dir;
    int files = 0;
};

TEST_F (AnalyseFile, SineLoudnessMatchesTheStandard)
{
    for (double dbfs : {-23.0, -33.0})
        for (double rate : {44100.0, 48000.0})
        {
            // Why the loudness equals the level: a sine's mean square lies 3.01 dB below its peak,
            // and the sum over two equal channels adds 3.01 dB back. At 1 kHz the weighting
            // filter's gain cancels the constant offset of the loudness formula, so -23 dBFS reads
            // -23 LUFS.
            const auto x = sxtest::sine (rate, 1000.0, sxtest::dbToGain (dbfs), 3.0);
            const auto a = analyseChannels ({x, x}, rate);
            ASSERT_TRUE (a.returned);
            EXPECT_TRUE (a.result.ok);
            EXPECT_NEAR (a.result.lufsIntegrated, dbfs, 0.1) << dbfs << " at " << rate;
            EXPECT_NEAR (a.result.samplePeakDb, dbfs, 0.01);
            EXPECT_NEAR (a.result.truePeakDb, dbfs, 0.05);
            EXPECT_DOUBLE_EQ (a.result.durationSeconds, 3.0);
        }
}

TEST_F (AnalyseFile, StereoSumsTwoChannelsOfLoudness)
{
    const auto x = sxtest::sine (48000.0, 997.0, 0.3, 2.0);
    const auto mono = analyseChannels ({x}, 48000.0);
    const auto stereo = analyseChannels ({x, x}, 48000.0);

    // Peaks are the maximum over the channels, so a copy of the same channel changes nothing.
    // Loudness adds the channels' power: twice the power is 10 * log10(2) = 3.01 dB.
    EXPECT_EQ (mono.result.samplePeakDb, stereo.result.samplePeakDb);
    EXPECT_EQ (mono.result.truePeakDb, stereo.result.truePeakDb);
    EXPECT_NEAR (stereo.result.lufsIntegrated - mono.result.lufsIntegrated, 3.01, 0.01);
}

TEST_F (AnalyseFile, OnlyTheFirstTwoOfMoreChannelsAreMeasured)
{
    const auto left = sxtest::sine (48000.0, 440.0, 0.2, 1.0);
    const auto right = sxtest::sine (48000.0, 660.0, 0.1, 1.0);
    // Far louder than the first two, so including it would be obvious: the sample peak would rise
    // from about -14 dB (0.2) to about -0.45 dB (0.95).
    const auto loud = sxtest::sine (48000.0, 3000.0, 0.95, 1.0);

    const auto two = analyseChannels ({left, right}, 48000.0);
    const auto four = analyseChannels ({left, right, loud, loud}, 48000.0);

    EXPECT_EQ (two.result.lufsIntegrated, four.result.lufsIntegrated);
    EXPECT_EQ (two.result.samplePeakDb, four.result.samplePeakDb);
    EXPECT_EQ (two.result.truePeakDb, four.result.truePeakDb);
    EXPECT_EQ (two.result.key, four.result.key);
}

TEST_F (AnalyseFile, TruePeakAboveSamplePeakOffTheCrests)
{
    // A full-scale sine at a quarter of the rate whose samples all sit at +-0.7071.
    const auto x = sxtest::sine (48000.0, 12000.0, 1.0, 0.5, juce::MathConstants<double>::pi / 4.0);
    const auto a = analyseChannels ({x}, 48000.0, 32);
    EXPECT_NEAR (a.result.samplePeakDb, -3.01, 0.01);
    // The wave between the samples reaches 0 dB. The estimate must come within about half a
    // decibel of that (-3.01 + 2.5 = -0.51) and may not overshoot it.
    EXPECT_GT (a.result.truePeakDb, a.result.samplePeakDb + 2.5f);
    EXPECT_LT (a.result.truePeakDb, 0.0f);
}

TEST_F (AnalyseFile, ShortAndSilentFiles)
{
    // 0.3 s is shorter than the 0.4 s block that integrated loudness is built from, so loudness
    // stays at its floor of -100, while the peak (0.5, or -6.02 dB) and the duration are still
    // measured.
    const auto shortTone = analyseChannels ({sxtest::sine (48000.0, 1000.0, 0.5, 0.3)}, 48000.0);
    EXPECT_TRUE (shortTone.returned && shortTone.result.ok);
    EXPECT_EQ (shortTone.result.lufsIntegrated, -100.0f);
    EXPECT_GT (shortTone.result.samplePeakDb, -7.0f);
    EXPECT_DOUBLE_EQ (shortTone.result.durationSeconds, 0.3);

    const std::vector<float> silence (44100 * 2, 0.0f);
    const auto silent = analyseChannels ({silence, silence}, 44100.0);
    EXPECT_TRUE (silent.returned && silent.result.ok);
    EXPECT_EQ (silent.result.lufsIntegrated, -100.0f);
    // Silence reports the floor of -100 and not minus infinity; tempo 0 and key -1 mean that none
    // was found.
    EXPECT_EQ (silent.result.samplePeakDb, -100.0f);
    EXPECT_EQ (silent.result.truePeakDb, -100.0f);
    EXPECT_EQ (silent.result.bpm, 0.0f);
    EXPECT_EQ (silent.result.key, -1);
}

TEST_F (AnalyseFile, CancelledOrUnreadableLeavesResultUntouched)
{
    const auto file = dir.file ("tone.wav");
    ASSERT_TRUE (sxtest::writeWav (file, {sxtest::sine (48000.0, 440.0, 0.5, 1.0)}, 48000.0));

    sx::AnalysisResult result;
    // Set by the caller to a value other than the default, so that a result overwritten or reset
    // by the analysis would be noticed.
    result.analysing = true;
    int asked = 0, progressed = 0;
    // Cancelled at the first question: the answer is taken before any block is reported, and the
    // analysis does not ask again.
    EXPECT_FALSE (sx::analyseFile (
        formats, file, result, [&] { return ++asked > 0; }, [&] (float) { ++progressed; }));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (progressed, 0);
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.analysing);
    EXPECT_EQ (result.lufsIntegrated, -100.0f);
    EXPECT_EQ (result.durationSeconds, 0.0);

    // Cancelled after the second block: progress reported twice, nothing written.
    asked = progressed = 0;
    // The first two questions get "no" and the third "yes", so cancellation is asked about once
    // per block, ahead of the block.
    EXPECT_FALSE (sx::analyseFile (
        formats, file, result, [&] { return ++asked > 2; }, [&] (float) { ++progressed; }));
    EXPECT_EQ (progressed, 2);
    EXPECT_FALSE (result.ok);

    // The extension promises a format that the content does not hold, so opening the reader fails;
    // the missing file below fails the same way.
    const auto notAudio = dir.file ("notes.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not audio"));
    EXPECT_FALSE (sx::analyseFile (formats, notAudio, result, nullptr, nullptr));
    EXPECT_FALSE (sx::analyseFile (formats, dir.file ("missing.flac"), result, nullptr, nullptr));
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.durationSeconds, 0.0);
}

TEST_F (AnalyseFile, ProgressRisesToOne)
{
    const auto file = dir.file ("tone.wav");
    ASSERT_TRUE (sxtest::writeWav (file, {sxtest::sine (44100.0, 440.0, 0.5, 1.0)}, 44100.0));

    std::vector<float> fractions;
    sx::AnalysisResult result;
    ASSERT_TRUE (sx::analyseFile (formats, file, result, {}, [&] (float f) { fractions.push_back (f); }));
    // Five full blocks make 40960 samples and a sixth carries the remaining 3140. The first report
    // is 8192 / 44100, about 0.186, and the last is exactly 1.
    ASSERT_EQ (fractions.size(), 6u); // 44100 samples in blocks of 8192
    EXPECT_FLOAT_EQ (fractions.front(), 8192.0f / 44100.0f);
    EXPECT_EQ (fractions.back(), 1.0f);
    EXPECT_TRUE (std::is_sorted (fractions.begin(), fractions.end()));
}

TEST_F (AnalyseFile, NonFiniteSamplesCountAsSilence)
{
    auto clean = sxtest::sine (48000.0, 1000.0, 0.25, 2.0);
    auto corrupt = clean;

    // The odd step alternates between even and odd positions: 3000 gets minus infinity, 10919 a
    // NaN, and so on. The clean copy gets zeros at the same places, so equal results mean that a
    // bad sample counts as exactly 0.
    for (size_t i = 3000; i < corrupt.size(); i += 7919)
    {
        corrupt[i] = i % 2 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();
        clean[i] = 0.0f;
    }

    // 32 bits per sample, since a 24-bit integer file could not carry NaN or infinity to the
    // analysis.
    const auto a = analyseChannels ({clean, clean}, 48000.0, 32);
    const auto b = analyseChannels ({corrupt, clean}, 48000.0, 32);
    ASSERT_TRUE (b.returned);
    EXPECT_EQ (a.result.lufsIntegrated, b.result.lufsIntegrated);
    EXPECT_EQ (a.result.samplePeakDb, b.result.samplePeakDb);
    EXPECT_EQ (a.result.truePeakDb, b.result.truePeakDb);
    EXPECT_EQ (a.result.key, b.result.key);
    // Equality alone would also hold if both results were wrong alike. A gain of 0.25 is -12.04
    // dB, and the few zeroed samples stay within the tolerance.
    EXPECT_NEAR (b.result.lufsIntegrated, -12.04f, 0.05f);
}

// A format whose reader delivers a steady tone but fails (or, as the reference, reads zeros) for one block.
class OneBadBlockFormat final : public juce::AudioFormat
{
public:
    explicit OneBadBlockFormat (bool failing)
        : juce::AudioFormat ("bad", ".bad")
        , fails (failing)
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return {48000}; }
    juce::Array<int> getPossibleBitDepths() override { return {32}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        // The flag has no use here because opening never fails; the reader takes over the stream
        // and deletes it.
        juce::ignoreUnused (deleteStreamIfOpeningFails);
        return new Reader (in, fails);
    }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    class Reader final : public juce::AudioFormatReader
    {
    public:
        Reader (juce::InputStream* in, bool failing)
            : juce::AudioFormatReader (in, "bad")
            , fails (failing)
        {
            // Four blocks of 8192 samples, so there is good audio before and after the bad block.
            sampleRate = 48000.0;
            lengthInSamples = 4 * 8192;
            numChannels = 2;
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int num) override
        {
            // Tied to the analysis reading in blocks of 8192 samples: the second block then starts
            // exactly here. With another block size this position might never be a start, and
            // neither variant would have its bad block.
            const bool bad = start == 8192;

            if (bad && fails)
                return false;

            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    for (int i = 0; i < num; ++i)
                    {
                        // The phase comes from the absolute position, so the tone runs on without
                        // a jump from one block to the next.
                        const float v = bad ? 0.0f : (float)(0.9 * std::sin ((double)(start + i) * 0.13));
                        // The destination is typed as int but holds float bits, as
                        // usesFloatingPointData announces; converting the value to int would lose
                        // the signal.
                        std::memcpy (dest[c] + offset + i, &v, sizeof v);
                    }

            return true;
        }

    private:
        bool fails;
    };

    bool fails;
};

// A block the reader cannot deliver is audio the file promised and does not hold: measuring it as silence would
// pass the damage off as the master's own figures.
TEST_F (AnalyseFile, FailedBlockReadFailsTheAnalysisAsDamagedAudio)
{
    const auto file = dir.file ("x.bad");
    // The content is never looked at. The file must exist to be opened, and its extension selects
    // the format.
    ASSERT_TRUE (file.replaceWithText ("x"));

    // The run with false is the control: the same reader, delivering zeros, must pass, which pins
    // the failure on the refused read.
    for (bool failing : {false, true})
    {
        juce::AudioFormatManager bad;
        // The manager takes ownership of the format and deletes it.
        bad.registerFormat (new OneBadBlockFormat (failing), true);
        sx::AnalysisResult result;
        juce::String error = "antes";
        EXPECT_EQ (sx::analyseFile (bad, file, result, nullptr, nullptr, error), !failing);
        EXPECT_EQ (result.ok, !failing);
        // A successful analysis leaves the caller's error text alone; only the failing one
        // replaces it.
        EXPECT_EQ (error, failing ? juce::String::fromUTF8 ("El audio de origen está dañado") : "antes");
    }
}

TEST_F (AnalyseFile, TempoAndKeyOfSynthesisedMusic)
{
    const auto clicks = analyseChannels ({sxtest::clickTrack (44100.0, 120.0, 10.0)}, 44100.0);
    EXPECT_NEAR (clicks.result.bpm, 120.0f, 1.0f);

    // C in two octaves with E and G: the doubled root favours C major, which is key 0.
    const auto triad = sxtest::chord (44100.0, {130.81, 261.63, 329.63, 392.0}, 0.15, 8.0);
    const auto cMajor = analyseChannels ({triad, triad}, 44100.0);
    EXPECT_EQ (cMajor.result.key, 0);
}

// The threads of this process, so a test can tell that the analysis' helpers came and went.
int threadCount()
{
    // Linux keeps one directory per live thread here, the calling thread included.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

void expectBitIdentical (const sx::AnalysisResult& a, const sx::AnalysisResult& b, const juce::String& what)
{
    // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal, and it also lets two
    // identical NaNs match.
    const auto bits = [] (float f)
    {
        std::uint32_t u;
        std::memcpy (&u, &f, sizeof u);
        return u;
    };

    EXPECT_EQ (a.ok, b.ok) << what;
    EXPECT_EQ (bits (a.bpm), bits (b.bpm)) << what << ": " << a.bpm << " against " << b.bpm;
    EXPECT_EQ (a.key, b.key) << what;
    EXPECT_EQ (bits (a.lufsIntegrated), bits (b.lufsIntegrated)) << what;
    EXPECT_EQ (bits (a.truePeakDb), bits (b.truePeakDb)) << what;
    EXPECT_EQ (bits (a.samplePeakDb), bits (b.samplePeakDb)) << what;
    EXPECT_EQ (a.durationSeconds, b.durationSeconds) << what;
}

std::vector<float> noise (double rate, double seconds, unsigned seed)
{
    // A fixed seed makes the same samples on every run, while different seeds keep the two noise
    // channels unlike each other.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> level (-0.5f, 0.5f);
    std::vector<float> x ((size_t)(rate * seconds));

    for (auto& v : x)
        v = level (random);

    return x;
}

std::vector<float> plus (std::vector<float> a, const std::vector<float>& b)
{
    // Runs over the length of a, so b must be at least as long; the callers build both for the
    // same rate and duration.
    for (size_t n = 0; n < a.size(); ++n)
        a[n] += b[n];

    return a;
}

TEST_F (AnalyseFile, ParallelMeasuresEqualOneThreadBitForBit)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<float>> channels;
        double rate;
    };

    // Long enough for a key, a whole-file tempo and a tracker tempo sampled at 12 s.
    constexpr double seconds = 13.0;
    const auto chord = [&] (double rate, std::initializer_list<double> f)
    { return sxtest::chord (rate, f, 0.12, seconds); };
    const auto clicks = [&] (double bpm, double rate = 44100.0) { return sxtest::clickTrack (rate, bpm, seconds); };

    const auto cMajor = chord (44100.0, {130.81, 261.63, 329.63, 392.0});
    const auto aMinor = chord (44100.0, {110.0, 220.0, 261.63, 329.63});
    const auto dMajor48 = chord (48000.0, {146.83, 293.66, 369.99, 440.0});
    const auto ebMinor96 = chord (96000.0, {155.56, 311.13, 369.99, 466.16});
    std::vector<std::vector<float>> six;

    // Levels from 0.1 to 0.6 and pitches from 110 to 660 Hz make the channels distinct, so a
    // measure that picked the wrong ones would give other figures.
    for (int c = 0; c < 6; ++c)
        six.push_back (sxtest::sine (48000.0, 110.0 * (c + 1), 0.1 + 0.1 * c, seconds));

    const std::vector<Case> cases = {
        {"C major, stereo", {cMajor, plus (cMajor, clicks (124.0))}, 44100.0},
        {"A minor, mono", {aMinor}, 44100.0},
        {"D major at 48 kHz", {dMajor48, dMajor48}, 48000.0},
        {"Eb minor with clicks at 96 kHz", {plus (ebMinor96, clicks (128.0, 96000.0)), ebMinor96}, 96000.0},
        {"clicks at 70 BPM", {clicks (70.0)}, 44100.0},
        {"clicks at 100 BPM", {clicks (100.0), clicks (100.0)}, 44100.0},
        {"clicks at 143 BPM", {clicks (143.0)}, 44100.0},
        {"clicks at 180 BPM", {clicks (180.0)}, 44100.0},
        {"noise", {noise (48000.0, seconds, 1), noise (48000.0, seconds, 2)}, 48000.0},
        {"silence", {std::vector<float> (44100 * 9, 0.0f)}, 44100.0},
        {"0.3 s", {sxtest::sine (48000.0, 1000.0, 0.5, 0.3)}, 48000.0},
        {"six channels", six, 48000.0},
    };

    const int threadsBefore = threadCount();

    for (const auto& c : cases)
    {
        const auto file = dir.file ("case" + juce::String (++files) + ".wav");
        ASSERT_TRUE (sxtest::writeWav (file, c.channels, c.rate, 32)) << c.name;

        sx::AnalysisResult parallel, oneThread;
        EXPECT_TRUE (sx::analyseFile (formats, file, parallel, nullptr, nullptr)) << c.name;
        EXPECT_TRUE (sx::analyseFileOnCallingThread (formats, file, oneThread, nullptr, nullptr)) << c.name;
        expectBitIdentical (parallel, oneThread, c.name);
    }

    // A reader that fails one block mid-file.
    const auto bad = dir.file ("x.bad");
    ASSERT_TRUE (bad.replaceWithText ("x"));
    juce::AudioFormatManager failing;
    failing.registerFormat (new OneBadBlockFormat (true), true);
    sx::AnalysisResult parallel, oneThread;
    EXPECT_FALSE (sx::analyseFile (failing, bad, parallel, nullptr, nullptr));
    EXPECT_FALSE (sx::analyseFileOnCallingThread (failing, bad, oneThread, nullptr, nullptr));
    // Neither call wrote anything, so this compares two results still at their defaults: a failed
    // block must leave no partial figures on either path.
    expectBitIdentical (parallel, oneThread, "failed block");

    EXPECT_EQ (threadCount(), threadsBefore);
}

TEST_F (AnalyseFile, CancelledFromAnotherThreadEndsPromptlyWithItsHelpersJoined)
{
    const auto file = dir.file ("long.wav");
    // 20 s are 882000 samples, or 108 blocks, so a stop at the fifth is far from the natural end.
    const auto x = sxtest::chord (44100.0, {220.0, 277.18, 329.63}, 0.2, 20.0);
    ASSERT_TRUE (sxtest::writeWav (file, {x, x}, 44100.0));

    const int threadsBefore = threadCount();
    constexpr int blocksBeforeCancel = 5;
    std::atomic<bool> cancel{false};
    std::atomic<int> progressed{0};
    int mostThreads = 0;

    // The request comes from another thread while the fifth block is being handed on (the analysis waits
    // for it there, so the helpers are busy with the blocks before).
    std::thread canceller (
        [&]
        {
            while (progressed.load() < blocksBeforeCancel)
                std::this_thread::yield();

            cancel = true;
        });

    sx::AnalysisResult result;
    const bool returned = sx::analyseFile (
        formats, file, result, [&] { return cancel.load(); },
        [&] (float)
        {
            // The count includes the canceller, which is why the check below asks for more than
            // threadsBefore + 1: that takes at least one helper.
            mostThreads = std::max (mostThreads, threadCount());

            // Holds the analysis inside this report until the request is visible. Without the wait
            // it could read a sixth block before the other thread got to run, and the exact count
            // below would depend on timing.
            if (++progressed == blocksBeforeCancel)
                while (!cancel.load())
                    std::this_thread::yield();
        });
    // Joined before the final thread count, where it would otherwise pass for a helper left
    // behind.
    canceller.join();

    EXPECT_FALSE (returned);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.lufsIntegrated, -100.0f);
    EXPECT_EQ (progressed.load(), blocksBeforeCancel) << "no block is read after the request";
    EXPECT_GT (mostThreads, threadsBefore + 1) << "the measures ran on helper threads";
    EXPECT_EQ (threadCount(), threadsBefore);
}

} // namespace
