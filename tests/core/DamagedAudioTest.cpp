// Readers of damaged files: each test writes a good file, damages its header the way interrupted copies and
// unfinished recorders do, and reads it through the program's formats.
#include "analysis/AnalyseFile.h"
#include "platform/FlacStreamInfo.h"
#include "platform/PlatformAudioFormats.h"
#include "sheet/ExportTrack.h"
#include "sheet/TagFile.h"

#include "support/AudioFixtures.h"
#include "support/TaggedFiles.h"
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

// Where each frame of a FLAC file starts: the sync codes after the stream header that open a whole frame header.
std::vector<size_t> flacFrameStarts (const juce::MemoryBlock& bytes)
{
    const auto* p = static_cast<const juce::uint8*> (bytes.getData());
    std::vector<size_t> starts;
    for (size_t i = 4 + 4 + sx::flacStreamInfoSize; i + 16 < bytes.getSize(); ++i)
        if (p[i] == 0xff && p[i + 1] == 0xf8 && sx::flacFrameSamples (p + i, 16) > 0)
            starts.push_back (i);
    return starts;
}

const juce::String damagedText = juce::String::fromUTF8 ("El audio de origen está dañado");

// What the analysis and a WAV export of a source say: the analysed duration, or the error text of each.
struct Outcomes
{
    double analysedSeconds = -1.0;
    juce::String analysisError, exportError;
    juce::int64 exportedFrames = -1;
};

Outcomes analyseAndExport (sxtest::PlatformFormats& f, const juce::File& source, const juce::File& folder)
{
    Outcomes o;
    sx::AnalysisResult result;
    if (sx::analyseFile (f.manager, source, result, {}, {}, o.analysisError))
        o.analysedSeconds = result.durationSeconds;

    sx::TrackData track;
    track.path = source.getFullPathName();
    track.sheet.fields[sx::Title] = "Copia";
    juce::String outPath;
    if (sx::exportTrack (f.manager, track, sx::ExportWav, folder, "{titulo}", outPath, o.exportError, {}))
        if (auto exported = f.open (juce::File (outPath)))
            o.exportedFrames = exported->lengthInSamples;
    return o;
}

// A FLAC frame whose header or CRC-16 does not match is damage: it is left out of the length (a decoder would
// give noise for it, or silence in its place), and the analysis and the export say so instead of handing it on.
// Only a last frame cut short, as an interrupted copy leaves it, is left out without a word.
TEST (DamagedAudio, FlacFramesThatFailTheirChecksAreLeftOutAndSaidToBeDamaged)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    constexpr juce::int64 frames = 30000, blockSize = 4096, lastBlock = frames % blockSize;
    juce::FlacAudioFormat flac;
    const auto good = dir.file ("good.flac");
    ASSERT_TRUE (sxtest::writeSignalFile (flac, good, 44100, 2, 16, frames));
    const auto starts = flacFrameStarts (bytesOf (good));
    ASSERT_EQ (starts.size(), (size_t)((frames + blockSize - 1) / blockSize));

    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> damage;
        juce::int64 held; // at most, when damaged
        bool damaged;
    };
    const Case cases[] = {
        {"block size code 0xff", [&] (juce::MemoryBlock& b) { poke (b, starts[2] + 2, {0xff}); }, frames - blockSize,
         true},
        {"reserved channel code", [&] (juce::MemoryBlock& b) { poke (b, starts[2] + 3, {0xb8}); }, frames - blockSize,
         true},
        {"64 bytes of a frame overwritten",
         [&] (juce::MemoryBlock& b)
         {
             for (size_t i = 0; i < 64; ++i)
                 b[starts[3] + 40 + i] = (char)(0x55 + i);
         },
         frames - blockSize, true},
        {"the last frame cut short", [&] (juce::MemoryBlock& b) { b.setSize (starts.back() + 100); },
         frames - lastBlock, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bytes = bytesOf (good);
        c.damage (bytes);
        const auto file = written (dir.file ("damaged.flac"), bytes);
        {
            auto reader = f.open (file);
            ASSERT_NE (reader, nullptr);
            // A damaged header hides the frame boundary before it too: the frames around it may go with it.
            if (c.damaged)
                EXPECT_LE (reader->lengthInSamples, c.held);
            else
                EXPECT_EQ (reader->lengthInSamples, c.held);
            EXPECT_EQ (sx::holdsDamagedAudio (*reader), c.damaged);
            readEverywhere (*reader);
        }

        const auto o = analyseAndExport (f, file, dir.file ("export"));
        if (c.damaged)
        {
            EXPECT_EQ (o.analysisError, damagedText);
            EXPECT_EQ (o.exportError, damagedText);
        }
        else
        {
            EXPECT_DOUBLE_EQ (o.analysedSeconds, (double)c.held / 44100.0);
            EXPECT_EQ (o.exportedFrames, c.held);
        }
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

// COMM claims more frames than SSND holds, and a chunk follows: JUCE counts SSND's own 8-byte header in its size,
// and the next chunk's header would be read as two frames of audio, a click at the end of every export.
TEST (DamagedAudio, AiffSoundDataEndsWithItsChunk)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    constexpr juce::int64 frames = 4410;
    const auto file = dir.file ("chunk after.aiff");
    auto bytes = damagedSignal (file, frames, {"COMM", 10, {0x00, 0x00, 0x20, 0x00}}); // 8192 frames
    const char after[] = {'A', 'P', 'P', 'L', 0, 0, 0, 8, 'x', 'x', 'x', 'x', 0x7f, 0x7f, 0x7f, 0x7f};
    bytes.append (after, sizeof (after));
    const auto form = (juce::uint32)bytes.getSize() - 8;
    poke (bytes, 4,
          {(juce::uint8) (form >> 24), (juce::uint8) (form >> 16), (juce::uint8) (form >> 8), (juce::uint8)form});

    auto reader = f.open (written (file, bytes));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, frames);
    const auto all = sxtest::readAll (*reader);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (all.getSample (ch, (int)frames - 1), sxtest::SignalReader::sampleAt (ch, frames - 1, 44100), 1e-4);
}

// The length a sheet's reading shows is the audio the file holds, not what a damaged header claims.
TEST (DamagedAudio, ReadLengthsFollowTheAudioTheFileHolds)
{
    sxtest::TempDir dir;
    juce::FlacAudioFormat flac;
    const auto headerOnly = dir.file ("header.flac");
    ASSERT_TRUE (sxtest::writeSignalFile (flac, headerOnly, 44100, 2, 16, 44100));
    const auto flacBytes = bytesOf (headerOnly);
    const auto frameStarts = flacFrameStarts (flacBytes);
    juce::MemoryBlock header (flacBytes.getData(), frameStarts.front());
    auto claiming = flacBytes; // STREAMINFO claims 1.79e9 frames
    poke (claiming, 21, {(juce::uint8) (claiming[21] & 0xf0), 0x6a, 0xb0, 0x00, 0x00});
    juce::MemoryBlock cut (flacBytes.getData(), frameStarts.back() + 100); // the last frame cut short

    struct Case
    {
        juce::File file;
        double seconds;
    };
    const Case cases[] = {
        {written (dir.file ("frames.aiff"),
                  damagedSignal (dir.file ("frames.aiff"), 44100, {"COMM", 10, {0xff, 0xff, 0xff, 0xff}})),
         1.0},
        {written (dir.file ("size.wav"),
                  damagedSignal (dir.file ("size.wav"), 44100, {"data", 4, {0xff, 0xff, 0xff, 0x7f}})),
         1.0},
        {written (headerOnly, header), 0.0},
        {written (dir.file ("claiming.flac"), claiming), 1.0},
        {written (dir.file ("cut.flac"), cut), (double)(44100 - 44100 % 4096) / 44100.0},
    };
    for (const auto& c : cases)
    {
        sx::TagSheet sheet;
        sx::AudioInfo info;
        juce::String error;
        ASSERT_TRUE (sx::readTagSheet (c.file, sheet, info, error)) << c.file.getFileName();
        EXPECT_NEAR (info.lengthSeconds, c.seconds, 0.001) << c.file.getFileName();
    }
}

// WAVE_FORMAT_EXTENSIBLE whose extension is cut short (cbSize 0): JUCE's reader would take the sample format from
// the bytes after it, and export the file as a plain copy that no other decoder opens. Whole, it reads.
TEST (DamagedAudio, WavWithoutItsWholeFormatChunkCannotBeRead)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    juce::WavAudioFormat wav;
    const auto plain = dir.file ("plain.wav");
    ASSERT_TRUE (sxtest::writeSignalFile (wav, plain, 44100, 2, 16, 4410));
    const auto bytes = bytesOf (plain);
    const auto fmt = offsetOf (bytes, "fmt ");
    const auto afterFmt = fmt + 8 + 16;

    // The same PCM format as an extensible chunk: the 16 bytes, cbSize, valid bits, channel mask, PCM's GUID.
    const auto extensible = [&] (juce::uint8 cbSize)
    {
        juce::MemoryBlock out (bytes.getData(), fmt);
        const juce::uint8 chunk[48] = {'f',    'm',  't',  ' ', 40,   0,    0, 0,    0xfe, 0xff, 2,    0,
                                       0x44,   0xac, 0,    0,   0x10, 0xb1, 2, 0,    4,    0,    16,   0,
                                       cbSize, 0,    16,   0,   3,    0,    0, 0,    1,    0,    0,    0,
                                       0,      0,    0x10, 0,   0x80, 0,    0, 0xaa, 0,    0x38, 0x9b, 0x71};
        out.append (chunk, sizeof (chunk));
        out.append (static_cast<const char*> (bytes.getData()) + afterFmt, bytes.getSize() - afterFmt);
        const auto riff = (juce::uint32)out.getSize() - 8;
        poke (out, 4,
              {(juce::uint8)riff, (juce::uint8) (riff >> 8), (juce::uint8) (riff >> 16), (juce::uint8) (riff >> 24)});
        return out;
    };

    auto whole = f.open (written (dir.file ("whole.wav"), extensible (22)));
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->lengthInSamples, 4410);

    const auto cut = written (dir.file ("cut.wav"), extensible (0));
    EXPECT_EQ (f.open (cut), nullptr);
    const auto o = analyseAndExport (f, cut, dir.file ("export"));
    EXPECT_EQ (o.exportError, "No se pudo leer el audio de cut.wav");
    EXPECT_LT (o.analysedSeconds, 0.0);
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
        {"65535bit.wav", {"fmt ", 22, {0xff, 0xff}}}, // JUCE's reader would guess the size from the byte rate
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

// Sample tables that promise other than the packets hold: a sample size table of one entry for the whole track
// (an independent decoder gives that one packet's samples), a time table covering one sample of its first run
// (the decoder gives every packet). The length is never longer than the packets hold, and neither the analysis
// nor the export hands on what the tables make of the track.
TEST (DamagedAudio, Mp4SampleTablesThatDisagreeWithThePacketsAreDamaged)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    struct Case
    {
        const char* fixture;
        const char* box;
        size_t offset;
        juce::int64 most; // what ffmpeg decodes of the damaged file
    };
    const Case cases[] = {
        {"noise-aac.m4a", "stsz", 12, 1024},
        {"noise-alac.m4a", "stsz", 12, 4096},
        {"noise-aac.m4a", "stts", 12, 22528},
        {"noise-alac.m4a", "stts", 12, 11025},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fixture) + " " + c.box);
        auto bytes = bytesOf (sxtest::fixture (c.fixture));
        poke (bytes, offsetOf (bytes, c.box) + c.offset, {0, 0, 0, 1});
        const auto file = written (dir.file ("damaged.m4a"), bytes);
        {
            auto reader = f.open (file);
            ASSERT_NE (reader, nullptr);
            EXPECT_LE (reader->lengthInSamples, c.most);
            EXPECT_TRUE (sx::holdsDamagedAudio (*reader));
        }
        const auto o = analyseAndExport (f, file, dir.file ("export"));
        EXPECT_EQ (o.analysisError, damagedText);
        EXPECT_EQ (o.exportError, damagedText);
    }
}
// An MP3 that ends inside its last frame, as an interrupted copy leaves it, is no damaged file: the frame is left
// out, instead of being read (and exported) as a frame of silence or noise.
TEST (DamagedAudio, Mp3EndingInACutOffFrameLeavesThatFrameOut)
{
    sxtest::TempDir dir;
    sxtest::PlatformFormats f;
    constexpr juce::int64 frameSamples = 1152;
    const auto good = sxtest::makeAudioFile (dir.get(), "good.mp3", 1.0);
    juce::int64 whole = 0;
    {
        auto reader = f.open (good);
        ASSERT_NE (reader, nullptr);
        whole = reader->lengthInSamples;
    }

    auto bytes = bytesOf (good);
    bytes.setSize (bytes.getSize() - 200); // less than a frame
    const auto file = written (dir.file ("cut.mp3"), bytes);
    {
        auto reader = f.open (file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, whole - frameSamples);
        EXPECT_FALSE (sx::holdsDamagedAudio (*reader));
    }
    const auto o = analyseAndExport (f, file, dir.file ("export"));
    EXPECT_EQ (o.exportError, "");
    EXPECT_EQ (o.exportedFrames, whole - frameSamples);
    EXPECT_DOUBLE_EQ (o.analysedSeconds, (double)(whole - frameSamples) / 44100.0);
}
} // namespace
