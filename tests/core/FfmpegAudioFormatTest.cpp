/*
 * Checks the audio readers that the platform formats provide, comparing what they decode with
 * signals that can be computed again. MP3 and FLAC files are written on the spot, while the M4A
 * fixtures are compared with noise rebuilt by fixtureNoise. Lossless audio must match integer for
 * integer, and lossy audio is checked for exact length and for alignment through correlation.
 * expectReadsMatchSequential then takes the same reader and confirms that seeking gives the same
 * samples as reading straight through.
 */
#include "platform/FfmpegAudioFormat.h"
#include "platform/PlatformAudioFormats.h"
#include "sheet/Mp3Encoder.h"

#include "support/AudioFixtures.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The deterministic noise the committed M4A fixtures were made from (16-bit, stereo, 44.1 kHz).
std::vector<int> fixtureNoise (int length, uint32_t seed)
{
    std::vector<int> out;
    uint32_t x = seed;
    for (int i = 0; i < length; ++i)
    {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every machine.
        // With seed 1 the first x is 1103527590; shifted right by 16 it is 16838, the low nine
        // bits are 454, and the sample is 198. Samples range from -256 to 255. Any change here
        // breaks the match with the committed fixtures.
        x = (x * 1103515245u + 12345u) & 0x7fffffffu;
        out.push_back ((int)((x >> 16) & 511u) - 256);
    }
    return out;
}

juce::File makeMp3 (const juce::File& file, double rate, int channels, juce::int64 length)
{
    sxtest::SignalReader source (rate, channels, length);
    // JUCE's FileOutputStream appends to an existing file, and the MP3 test reuses one name for
    // all its cases.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::String error;
    EXPECT_TRUE (sx::encodeMp3 (source, out, error, {})) << error;
    return file;
}

// Reads at scattered positions, backwards and forwards, must equal one read from the start.
void expectReadsMatchSequential (juce::AudioFormatReader& reader)
{
    // Reading everything first also leaves the reader at the end, so the first scattered read has
    // to seek back.
    const auto all = sxtest::readAll (reader);
    const auto length = reader.lengthInSamples;
    // Several positions sit on or beside 1024 and 1152, the frame sizes of AAC and MP3, where a
    // seek is easily off by one. The step from 9000 to 9001 overlaps the previous read almost
    // entirely.
    const juce::int64 starts[] = {length / 2,   0, 1,          1023,       1024, 1151, 1152, 1153, 4095, 5000,
                                  length - 700, 3, length / 3, length - 1, 9000, 9001};
    for (const auto start : starts)
    {
        if (start < 0 || start >= length)
            continue;
        // Reads stop at the end of the file: from length - 1 only one sample is left to read.
        const auto n = (int)juce::jmin ((juce::int64)600, length - start);
        juce::AudioBuffer<float> part ((int)reader.numChannels, n);
        ASSERT_TRUE (reader.read (&part, 0, n, start, true, true));
        for (int c = 0; c < (int)reader.numChannels; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (part.getSample (c, i), all.getSample (c, (int)start + i))
                    << "read at " << start << ", channel " << c << ", sample " << i;
    }
}

// Normalised correlation of the decoded channel with the source at a lag.
double correlation (const juce::AudioBuffer<float>& decoded, int channel, double rate, int lag)
{
    // Near 1 means the same waveform whatever its volume, and near 0 means unrelated. The first
    // and last 2000 samples are left out, away from the edges of the encoding. The tiny term under
    // the root prevents a division by zero on silence.
    double xy = 0, xx = 0, yy = 0;
    for (int i = 2000; i < decoded.getNumSamples() - 2000; ++i)
    {
        const double x = sxtest::SignalReader::sampleAt (channel, i + lag, rate);
        const double y = decoded.getSample (channel, i);
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xy / std::sqrt (xx * yy + 1e-30);
}

TEST (PlatformAudioFormats, ReplaceJuceMp3ReaderAndKeepWavDefault)
{
    sxtest::PlatformFormats f;
    // Adding the platform formats must not change which format the manager uses by default.
    EXPECT_EQ (f.manager.getDefaultFormat()->getFormatName(), juce::WavAudioFormat().getFormatName());
    for (const auto* ext : {".m4a", ".mp4", ".aac", ".mp3"})
        EXPECT_EQ (f.manager.findFormatForFileExtension (ext)->getFormatName(), sx::ffmpegFormatName) << ext;
    for (const auto* ext : {".wav", ".aiff", ".flac"})
        EXPECT_NE (f.manager.findFormatForFileExtension (ext)->getFormatName(), sx::ffmpegFormatName) << ext;
    // The lookup by extension returns a single format, so a second MP3 reader could still be
    // registered behind it. Going through the whole list rules that out.
    for (int i = 0; i < f.manager.getNumKnownFormats(); ++i)
        EXPECT_NE (f.manager.getKnownFormat (i)->getFormatName(), juce::MP3AudioFormat().getFormatName());
}

TEST (FfmpegAudioFormat, Mp3ReadsBackExactLengthAlignedWithSource)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    struct Case
    {
        double rate;
        int channels;
        juce::int64 length;
    };
    // The lengths do not fill whole MP3 frames of 1152 samples. The third case, 23047, runs seven
    // samples into its last frame, so the reader has to drop the encoder's padding to report the
    // exact length.
    for (const auto& c :
         {Case{44100, 2, 44100}, Case{48000, 1, 30001}, Case{44100, 2, 1152 * 20 + 7}, Case{32000, 2, 20000}})
    {
        const auto file = makeMp3 (dir.file ("a.mp3"), c.rate, c.channels, c.length);
        auto reader = f.open (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), sx::ffmpegFormatName);
        EXPECT_EQ (reader->lengthInSamples, c.length) << c.rate << " Hz";
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ (reader->numChannels, 2u); // the encoder always writes two channels
        EXPECT_TRUE (reader->usesFloatingPointData);

        const auto decoded = sxtest::readAll (*reader);
        // The encoder delay is gone: the decoded signal lines up with the source at lag 0, not a frame away.
        EXPECT_GT (correlation (decoded, 0, c.rate, 0), 0.99);
        expectReadsMatchSequential (*reader);

        // Opened from a stream, as the waveform cache does, the reader is the same.
        std::unique_ptr<juce::AudioFormatReader> fromStream (
            f.manager.createReaderFor (std::make_unique<juce::FileInputStream> (file)));
        ASSERT_NE (fromStream, nullptr);
        EXPECT_EQ (fromStream->getFormatName(), sx::ffmpegFormatName);
        EXPECT_EQ (fromStream->lengthInSamples, c.length);
    }
}

TEST (FfmpegAudioFormat, AlacInM4aIsBitExactInteger16)
{
    sxtest::PlatformFormats f;
    auto reader = f.open (sxtest::fixture ("noise-alac.m4a"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 11025);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_FALSE (reader->usesFloatingPointData);

    // The fixture's left channel was made with seed 1 and the right one with seed 2, so swapped
    // channels would fail too.
    const auto left = fixtureNoise (11025, 1), right = fixtureNoise (11025, 2);
    const auto all = sxtest::readAll (*reader);
    for (int i = 0; i < 11025; ++i)
    {
        // Scales the float back to 16 bits: 198 is read as about 0.00604 and returns to 198 after
        // rounding.
        ASSERT_EQ (juce::roundToInt (all.getSample (0, i) * 32768.0f), left[(size_t)i]) << i;
        ASSERT_EQ (juce::roundToInt (all.getSample (1, i) * 32768.0f), right[(size_t)i]) << i;
    }
    expectReadsMatchSequential (*reader);
}

TEST (FfmpegAudioFormat, AacInM4aHasSourceLengthWithoutPrimingAndSeeksExactly)
{
    sxtest::PlatformFormats f;
    auto reader = f.open (sxtest::fixture ("noise-aac.m4a"));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 22050);
    EXPECT_TRUE (reader->usesFloatingPointData);

    const auto left = fixtureNoise (22050, 1);
    const auto all = sxtest::readAll (*reader);
    // Works like correlation above, but against the fixture's noise instead of SignalReader's
    // signal.
    auto corr = [&] (int lag)
    {
        double xy = 0, xx = 0, yy = 0;
        // The bounds keep i + lag inside the 22050 source samples for lags up to 2048 either way:
        // the lowest index is 0 and the highest 22047.
        for (int i = 2048; i < 20000; ++i)
        {
            const double x = left[(size_t)(i + lag)], y = all.getSample (0, i);
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        return xy / std::sqrt (xx * yy + 1e-30);
    };
    // Low-level white noise codes poorly at 96 kbit/s, but it peaks at lag 0 and nowhere a frame away.
    EXPECT_GT (corr (0), 0.3);
    // A shift of a single sample would move the peak to one of these neighbours.
    EXPECT_GT (corr (0), corr (1));
    EXPECT_GT (corr (0), corr (-1));
    // Half a frame, one frame and two frames of AAC in both directions, the shifts to expect if
    // priming were not removed correctly.
    for (const int lag : {-2048, -1024, -512, 512, 1024, 2048})
        EXPECT_LT (std::abs (corr (lag)), 0.05) << lag;
    expectReadsMatchSequential (*reader);
}

TEST (FfmpegAudioFormat, FlacReadsTheSameIntegersAsLibFlac)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    juce::FlacAudioFormat flac;
    for (const int bits : {16, 24})
    {
        const auto file = dir.file ("s.flac");
        ASSERT_TRUE (sxtest::writeSignalFile (flac, file, 48000, 2, bits, 30011));
        // Opened through the manager, to be compared with a reader made directly by JUCE's FLAC
        // format.
        auto ours = f.open (file);
        std::unique_ptr<juce::AudioFormatReader> libFlac (
            flac.createReaderFor (new juce::FileInputStream (file), true));
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (libFlac, nullptr);
        EXPECT_EQ (ours->getFormatName(), libFlac->getFormatName());
        EXPECT_EQ (ours->lengthInSamples, libFlac->lengthInSamples);
        EXPECT_EQ (ours->bitsPerSample, libFlac->bitsPerSample);
        EXPECT_FALSE (ours->usesFloatingPointData);

        // Each vector holds both channels one after the other, the second starting at index 30011,
        // so one comparison covers them both.
        std::vector<int> a (30011 * 2), b (30011 * 2);
        int* aChannels[] = {a.data(), a.data() + 30011};
        int* bChannels[] = {b.data(), b.data() + 30011};
        // Reads into integer buffers, so no conversion to float can hide a difference in the low
        // bits.
        ASSERT_TRUE (ours->read (aChannels, 2, 0, 30011, false));
        ASSERT_TRUE (libFlac->read (bChannels, 2, 0, 30011, false));
        EXPECT_EQ (a, b) << bits << " bits";
        expectReadsMatchSequential (*ours);
    }
}

TEST (FfmpegAudioFormat, RefusesWhatIsNotItsOwn)
{
    sxtest::TempDir dir;
    // Used directly and not through a manager, so a refusal can only come from this format.
    sx::FfmpegAudioFormat format;

    // A WAV renamed to .m4a, text, and nothing at all.
    const auto wav = dir.file ("x.m4a");
    ASSERT_TRUE (sxtest::writeSignalFile (*std::make_unique<juce::WavAudioFormat>(), wav, 44100, 2, 16, 1000));
    dir.file ("t.mp3").replaceWithText ("not audio at all, just a few words of text");
    dir.file ("e.aac").create();

    for (const auto* name : {"x.m4a", "t.mp3", "e.aac"})
    {
        auto* stream = new juce::FileInputStream (dir.file (name));
        EXPECT_EQ (format.createReaderFor (stream, false), nullptr) << name;
        delete stream; // still ours after a refusal with deleteStreamIfOpeningFails false
    }
}

} // namespace
