// Readers of damaged files: each test writes a good file, damages its header the way interrupted copies and
// unfinished recorders do, and reads it through the program's formats.
#include "platform/PlatformAudioFormats.h"

#include "support/AudioFixtures.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    return bytes;
}

// Where a chunk or box name first occurs.
size_t offsetOf (const juce::MemoryBlock& bytes, const char* name)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    for (size_t i = 0; i + 4 <= bytes.getSize(); ++i)
        if (std::memcmp (data + i, name, 4) == 0)
            return i;
    ADD_FAILURE() << name << " not found";
    return 0;
}

void poke (juce::MemoryBlock& bytes, size_t at, std::initializer_list<juce::uint8> values)
{
    for (const auto v : values)
        bytes[at++] = (char)v;
}

juce::File written (const juce::File& file, const juce::MemoryBlock& bytes)
{
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

// Reads every block in order, then at scattered positions in both directions; a crash or a read that never
// returns fails the test.
void readEverywhere (juce::AudioFormatReader& reader)
{
    const int channels = (int)reader.numChannels;
    juce::AudioBuffer<float> block (channels, 4096);
    for (juce::int64 pos = 0; pos < reader.lengthInSamples; pos += 4096)
        reader.read (&block, 0, 4096, pos, true, true);
    juce::Random random (7);
    for (int i = 0; i < 60; ++i)
        reader.read (&block, 0, 1 + random.nextInt (4095), random.nextInt64() % (reader.lengthInSamples + 1), true,
                     true);
}

TEST (DamagedAudio, FlacStreamHeaderClaimingMoreThanItsFramesReadsWhatTheFramesHold)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    constexpr juce::int64 frames = 30000;
    juce::FlacAudioFormat flac;
    const auto good = dir.file ("good.flac");
    ASSERT_TRUE (sxtest::writeSignalFile (flac, good, 44100, 2, 16, frames));
    auto reference = f.open (good);
    ASSERT_NE (reference, nullptr);
    const auto expected = sxtest::readAll (*reference);

    // STREAMINFO starts at byte 8: block sizes, frame sizes, then sample rate, channels - 1, bits - 1 and the
    // total length share bytes 18 to 25. The frames say 2 channels and 16 bits themselves.
    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> damage;
    };
    const Case cases[] = {
        {"4 channels", [] (juce::MemoryBlock& b) { poke (b, 20, {(juce::uint8) ((b[20] & 0xf1) | (3 << 1))}); }},
        {"8 channels, 32 bits",
         [] (juce::MemoryBlock& b) {
             poke (b, 20, {(juce::uint8) ((b[20] & 0xf0) | (7 << 1) | 1), (juce::uint8) (b[21] | 0xf0)});
         }},
        {"1.79e9 frames",
         [] (juce::MemoryBlock& b) {
             poke (b, 21, {(juce::uint8) (b[21] & 0xf0), 0x6a, 0xb0, 0x00, 0x00});
         }},
        {"blocks of 16 to 64 samples",
         [] (juce::MemoryBlock& b) {
             poke (b, 8, {0x00, 0x10, 0x00, 0x40});
         }},
        {"42484 Hz", [] (juce::MemoryBlock& b) { poke (b, 19, {0x5f}); }}, // the frames say 44100 Hz
    };
    for (const auto& c : cases)
    {
        auto bytes = bytesOf (good);
        c.damage (bytes);
        auto reader = f.open (written (dir.file ("damaged.flac"), bytes));
        ASSERT_NE (reader, nullptr) << c.what;
        EXPECT_EQ (reader->lengthInSamples, frames) << c.what;
        EXPECT_EQ (reader->numChannels, 2u) << c.what;
        EXPECT_EQ (reader->bitsPerSample, 16u) << c.what;
        EXPECT_EQ (reader->sampleRate, 44100.0) << c.what;
        readEverywhere (*reader);
        const auto all = sxtest::readAll (*reader);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < (int)frames; i += 97)
                ASSERT_EQ (all.getSample (ch, i), expected.getSample (ch, i)) << c.what << ", sample " << i;
    }
}

// A field of a chunk, found by the chunk's name, and the bytes written over it.
struct Field
{
    const char* chunk;
    size_t offset;
    std::initializer_list<juce::uint8> values;
};

// A 16-bit stereo 44.1 kHz signal written as WAV or AIFF (by the file's extension), one field overwritten.
juce::MemoryBlock damagedSignal (const juce::File& file, juce::int64 frames, const Field& field)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::AudioFormat& format = file.hasFileExtension ("wav") ? (juce::AudioFormat&)wav : aiff;
    EXPECT_TRUE (sxtest::writeSignalFile (format, file, 44100, 2, 16, frames)) << file.getFileName();
    auto bytes = bytesOf (file);
    poke (bytes, offsetOf (bytes, field.chunk) + field.offset, field.values);
    return bytes;
}

TEST (DamagedAudio, PlainSampleLengthIsWhatTheFileHolds)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    struct Case
    {
        const char* name;
        Field claim; // the data chunk's size (WAV) or the frame count (AIFF)
        const char* dataChunk;
        size_t dataOffset;     // from the chunk's name to its first sample
        juce::int64 keptBytes; // 0: the whole file
    };
    const Case cases[] = {
        {"size.wav", {"data", 4, {0xff, 0xff, 0xff, 0xff}}, "data", 8, 0},
        {"cut.wav", {"data", 4, {}}, "data", 8, 20000},
        {"frames.aiff", {"COMM", 10, {0x7f, 0xff, 0xff, 0xff}}, "SSND", 16, 0},
        {"cut.aiff", {"COMM", 10, {}}, "SSND", 16, 30000},
    };
    for (const auto& c : cases)
    {
        // 1 s, 4 bytes a frame.
        const auto file = dir.file (c.name);
        auto bytes = damagedSignal (file, 44100, c.claim);
        if (c.keptBytes > 0)
            bytes.setSize ((size_t)c.keptBytes);
        const auto dataStart = (juce::int64) (offsetOf (bytes, c.dataChunk) + c.dataOffset);
        const auto held = ((juce::int64)bytes.getSize() - dataStart) / 4;

        auto reader = f.open (written (file, bytes));
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (reader->lengthInSamples, juce::jmin (held, (juce::int64)44100)) << c.name;
    }
}

TEST (DamagedAudio, HeadersWithoutAudioJuceReadsSafelyCannotBeRead)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    struct Case
    {
        const char* name;
        Field field;
    };
    const Case cases[] = {
        {"65535.wav", {"fmt ", 10, {0xff, 0xff}}},
        {"65535.aiff", {"COMM", 8, {0xff, 0xff}}},
        {"0ch.aiff", {"COMM", 8, {0x00, 0x00}}},
        {"0hz.aiff", {"COMM", 16, {0x00, 0x00}}},
        {"4ghz.wav", {"fmt ", 12, {0xff, 0xff, 0xff, 0x7f}}},
        {"1hz.wav", {"fmt ", 12, {0x01, 0x00, 0x00, 0x00}}},
        {"32767bit.aiff", {"COMM", 14, {0x7f, 0xff}}}, // a frame larger than the reader's buffer: it never ends
        {"nosound.aiff", {"COMM", 4, {0, 0, 0, 0}}},   // the chunk walk misses the sound data after it
        {"18bit.aiff", {"COMM", 14, {0x00, 0x12}}},    // sizes JUCE's readers copy nothing of
        {"12bit.wav", {"fmt ", 22, {0x0c, 0x00}}},
        {"float16.wav", {"fmt ", 8, {0x03, 0x00}}},
    };
    for (const auto& c : cases)
    {
        const auto file = written (dir.file (c.name), damagedSignal (dir.file (c.name), 44100, c.field));
        EXPECT_EQ (f.open (file), nullptr) << c.name;
        EXPECT_EQ (f.manager.createReaderFor (std::make_unique<juce::FileInputStream> (file)), nullptr) << c.name;
    }
}

TEST (DamagedAudio, M4aWhoseTimestampsMisleadTheSeekEndsEveryRead)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    // Without its media header ("mdhd" overwritten) the track's timestamps lose their time scale, and a seek
    // lands far from the sample asked for; so do packets that all claim the start. A time scale of 2^31 ticks
    // a second claimed hours, and the analysis read silence for ever.
    struct Case
    {
        const char* box;
        size_t offset;
        std::initializer_list<juce::uint8> value;
        juce::int64 longest = 44100; // the one packet left counts as two of the largest frames a codec may give
    };
    for (const auto& c :
         {Case{"mdhd", 0, {0, 0, 0, 0}}, Case{"stts", 16, {0, 0, 0, 0}}, Case{"mdhd", 16, {0x80, 0, 0, 0}, 2 * 65536}})
    {
        const bool scale = c.value.begin()[0] == 0x80;
        auto bytes = bytesOf (sxtest::fixture (scale ? "noise-alac.m4a" : "noise-aac.m4a"));
        poke (bytes, offsetOf (bytes, c.box) + c.offset, c.value);
        if (scale)
            poke (bytes, offsetOf (bytes, "stsz") + 12, {0, 0, 0, 1}); // and a single sample
        auto reader = f.open (written (dir.file ("damaged.m4a"), bytes));
        ASSERT_NE (reader, nullptr) << c.box;
        EXPECT_LE (reader->lengthInSamples, c.longest) << c.box;
        readEverywhere (*reader);
    }
}

} // namespace
