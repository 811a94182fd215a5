/*
 * Encodes generated signals with sx::encodeMp3 and examines the result in two ways: by walking the
 * raw bytes from frame header to frame header, and by decoding the file again through the
 * registered audio formats. Two helper classes supply the bad cases, a source with a damaged
 * stretch and an output that refuses every write. The remaining tests cover an empty source,
 * cancelling, error texts and the name of the linked LAME library.
 */
#include "sheet/Mp3Encoder.h"
#include "platform/LameLibrary.h"
#include "platform/PlatformAudioFormats.h"

#include "support/AudioFixtures.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// size is the length of the whole frame with its header, so adding it to a frame's position leads
// to the next header. It stays 0 while valid is false.
struct FrameHeader
{
    bool valid = false;
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channelMode = -1; // 0 stereo, 1 joint stereo, 2 dual, 3 mono
    int size = 0;
};

// MPEG-1 Layer III only: what the encoder is meant to write at 32 to 48 kHz.
FrameHeader parseHeader (const uint8_t* p)
{
    FrameHeader h;
    // The mask 0xfe ignores the lowest bit, which only tells whether a checksum follows the
    // header.
    if (p[0] != 0xff || (p[1] & 0xfe) != 0xfa) // sync, MPEG-1, Layer III
        return h;
    // The zeros at both ends stand for the free-format and forbidden indices, which the check
    // below turns into an invalid header.
    static const int bitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[] = {44100, 48000, 32000, 0};
    h.bitrateKbps = bitrates[p[2] >> 4];
    h.sampleRate = rates[(p[2] >> 2) & 3];
    h.channelMode = p[3] >> 6;
    if (h.bitrateKbps == 0 || h.sampleRate == 0)
        return h;
    // A frame holds 1152 samples, and 1152 / 8 = 144. At 320 kbps and 44100 Hz that gives 1044
    // bytes after rounding down, or 1045 with the padding bit; at 48000 Hz it is exactly 960.
    h.size = 144 * h.bitrateKbps * 1000 / h.sampleRate + ((p[2] >> 1) & 1);
    h.valid = true;
    return h;
}

juce::MemoryBlock encode (double rate, int channels, juce::int64 length)
{
    sxtest::SignalReader source (rate, channels, length);
    juce::MemoryOutputStream out;
    juce::String error;
    // The empty function means that no one can cancel. EXPECT is used because ASSERT cannot return
    // from a function with a result.
    EXPECT_TRUE (sx::encodeMp3 (source, out, error, {})) << error;
    EXPECT_TRUE (error.isEmpty());
    return out.getMemoryBlock();
}

bool contains (const juce::MemoryBlock& data, size_t offset, const char* text)
{
    const auto n = strlen (text);
    return data.getSize() >= offset + n && memcmp (static_cast<const char*> (data.getData()) + offset, text, n) == 0;
}

class FailingStream final : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return 0; }
    bool write (const void*, size_t) override { return false; }
};

TEST (Mp3Encoder, EveryFrameIsCbr320JointStereoAtTheOutputRateAfterAnInfoFrame)
{
    struct Case
    {
        double in;
        int out;
    };
    // MPEG-1 knows only 32000, 44100 and 48000 Hz. Those pass unchanged, higher multiples come
    // down to their base rate, and 50000, a multiple of none, goes to 48000.
    for (const auto c : {Case{44100, 44100}, Case{48000, 48000}, Case{32000, 32000}, Case{88200, 44100},
                         Case{176400, 44100}, Case{96000, 48000}, Case{192000, 48000}, Case{50000, 48000}})
    {
        const auto mp3 = encode (c.in, 2, (juce::int64) (c.in * 0.2));
        const auto* bytes = static_cast<const uint8_t*> (mp3.getData());

        // In a stereo MPEG-1 frame the tag follows 4 header bytes and 32 of side information. The
        // encoder's name comes 120 bytes later, at 156.
        EXPECT_TRUE (contains (mp3, 36, "Info")) << c.in;
        EXPECT_TRUE (contains (mp3, 156, "LAME3.100")) << c.in;
        EXPECT_FALSE (contains (mp3, 0, "ID3")) << c.in;
        EXPECT_FALSE (contains (mp3, mp3.getSize() - 128, "TAG")) << c.in;

        int frames = 0;
        size_t pos = 0;
        while (pos + 4 <= mp3.getSize())
        {
            const auto h = parseHeader (bytes + pos);
            // This has to stop the test: an invalid header has size 0, and pos would never move
            // on.
            ASSERT_TRUE (h.valid) << c.in << " Hz, frame " << frames << " at byte " << pos;
            EXPECT_EQ (h.bitrateKbps, 320);
            EXPECT_EQ (h.sampleRate, c.out) << c.in;
            EXPECT_EQ (h.channelMode, 1);
            pos += (size_t)h.size;
            ++frames;
        }
        EXPECT_EQ (pos, mp3.getSize()) << "the stream ends on a frame boundary";
        EXPECT_GT (frames, 2);
    }
}

TEST (Mp3Encoder, MonoIsDoubledAndOnlyTheFirstTwoOfManyChannelsAreUsed)
{
    sxtest::TempDir dir;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    sx::registerPlatformAudioFormats (formats);

    for (const int channels : {1, 6})
    {
        const auto file = dir.file ("c" + juce::String (channels) + ".mp3");
        const auto mp3 = encode (44100, channels, 22050);
        file.replaceWithData (mp3.getData(), mp3.getSize());
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->numChannels, 2u);
        const auto all = sxtest::readAll (*reader);

        // Sums of squares, with the left channel's energy as the yardstick, so the limits below
        // are relative: a millionth for mono, a hundredth for the second channel. Samples are
        // compared index by index, so a shift in time counts as error too.
        double same = 0, left = 0, right = 0;
        for (int i = 0; i < all.getNumSamples(); ++i)
        {
            const double l = all.getSample (0, i), r = all.getSample (1, i);
            same += (l - r) * (l - r);
            left += l * l;
            // The source's second channel is a sine of 440 Hz; compare against it.
            const double expected = sxtest::SignalReader::sampleAt (1, i, 44100);
            right += (r - expected) * (r - expected);
        }
        if (channels == 1)
            EXPECT_LT (same, left * 1e-6) << "a mono source gives identical channels";
        else
            EXPECT_LT (right, left * 0.01) << "the right channel is the source's second channel";
    }
}

TEST (Mp3Encoder, AnEmptySourceGivesTheFlushedFramesUnderAnInfoFrame)
{
    const auto mp3 = encode (44100, 2, 0);
    EXPECT_GT (mp3.getSize(), 0u);
    EXPECT_TRUE (contains (mp3, 36, "Info"));
}

// The signal with a run of one value from sample 1000 on, as a damaged float WAV holds.
class DamagedSignalReader final : public juce::AudioFormatReader
{
public:
    explicit DamagedSignalReader (float badValue)
        : juce::AudioFormatReader (nullptr, "Damaged")
        , bad (badValue)
    {
        // signal is already built when this body runs, so the reader can present itself with the
        // same format and length.
        sampleRate = signal.sampleRate;
        numChannels = signal.numChannels;
        lengthInSamples = signal.lengthInSamples;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int n) override
    {
        signal.readSamples (dest, numDest, offset, start, n);
        // The run is fixed in source positions, whatever the block size: a block starting at 900
        // is overwritten from i = 100. The int pointers hold floats because usesFloatingPointData
        // is set, and channels the caller does not want are null.
        for (int c = 0; c < numDest; ++c)
            for (int i = 0; i < n; ++i)
                if (dest[c] != nullptr && start + i >= 1000 && start + i < 1100)
                    reinterpret_cast<float*> (dest[c])[offset + i] = bad;
        return true;
    }

private:
    sxtest::SignalReader signal{44100, 2, 22050};
    float bad;
};

TEST (Mp3Encoder, SamplesLameCannotTakeAreHeldInRange)
{
    sxtest::TempDir dir;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    sx::registerPlatformAudioFormats (formats);

    const auto infinity = std::numeric_limits<float>::infinity();
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 1e10f, -1e10f})
    {
        DamagedSignalReader source (bad);
        const auto file = dir.file ("damaged.mp3");
        // FileOutputStream appends to an existing file, so the previous round's MP3 has to go
        // first.
        file.deleteFile();
        juce::String error;
        {
            // The inner scope closes the stream, which writes out its buffer before the file is
            // read back.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (sx::encodeMp3 (source, out, error, {})) << bad << ": " << error;
        }
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr) << bad;
        // Whole frames of 1152 samples cannot add up to 22050, so the exact length shows that the
        // padding is left out on reading.
        EXPECT_EQ (reader->lengthInSamples, 22050) << bad;
        const auto all = sxtest::readAll (*reader);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < all.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (all.getSample (c, i))) << bad << ", sample " << i;
    }
}

TEST (Mp3Encoder, CancellingOrFailingWritesNothingAndSaysWhy)
{
    sxtest::SignalReader source (44100, 2, 44100);
    juce::MemoryOutputStream out;
    juce::String error;
    int asked = 0;
    // The first question is answered no and the second yes. Exactly two calls mean that encoding
    // stops at the first yes, and the empty output that nothing had been written by then.
    EXPECT_FALSE (sx::encodeMp3 (source, out, error, [&] { return ++asked > 1; }));
    EXPECT_EQ (error, "Cancelado");
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (out.getDataSize(), 0u);

    FailingStream failing;
    // Clears the cancellation text, so that the message checked next must come from the failed
    // write.
    error.clear();
    EXPECT_FALSE (sx::encodeMp3 (source, failing, error, {}));
    EXPECT_EQ (error, "No se pudo escribir el archivo MP3");
}

TEST (Mp3Encoder, NamesTheLinkedLibrary)
{
    // Only the beginnings are compared, so more version text or a library number may follow.
    EXPECT_TRUE (sx::lameVersionText().startsWith ("LAME 3.100")) << sx::lameVersionText();
    EXPECT_TRUE (sx::lameLibraryFileName().startsWith ("libmp3lame.so")) << sx::lameLibraryFileName();
}

} // namespace
