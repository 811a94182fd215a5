// Files whose headers claim gigabytes in a few bytes: everything the program does with them stays within a memory
// bound set on a child process, where today's allocations sized from the header fail or crash.
#include "platform/ChunkBoundedStream.h"
#include "sheet/AudioReaders.h"
#include "sheet/TagFile.h"

#include "support/AudioFixtures.h"
#include "support/MemoryLimit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

constexpr int memoryBoundMb = 256;
constexpr int frames = 4410;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    return bytes;
}

void putNumber (juce::MemoryBlock& bytes, size_t at, juce::uint32 value, bool bigEndian)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + (bigEndian ? 3 - i : i)] = (char)((value >> (8 * i)) & 0xff);
}

// A chunk header claiming `claimed` bytes followed by 64 bytes of text, put into a good file at `at` (12: right
// after the form header; 0: at the end), with the form's size grown to cover it.
juce::MemoryBlock withLyingChunk (juce::MemoryBlock bytes, const char* name, juce::uint32 claimed, size_t at,
                                  bool bigEndian)
{
    juce::MemoryBlock chunk (name, 4);
    chunk.setSize (8 + 64, true);
    putNumber (chunk, 4, claimed, bigEndian);
    for (size_t i = 8; i < chunk.getSize(); ++i)
        chunk[i] = (char)('a' + i % 26);
    bytes.insert (chunk.getData(), chunk.getSize(), at == 0 ? bytes.getSize() : at);
    putNumber (bytes, 4, (juce::uint32)bytes.getSize() - 8, bigEndian);
    return bytes;
}

TEST (BoundedMemory, ChunksClaimingMoreThanTheFileAreReadWithinMemory)
{
    if (!sxtest::memoryLimitsWork)
        GTEST_SKIP() << "no address-space limit under the sanitizer";

    sxtest::TempDir dir;
    const auto wav = dir.file ("good.wav"), aiff = dir.file ("good.aiff");
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    ASSERT_TRUE (sxtest::writeSignalFile (wavFormat, wav, 44100, 2, 16, frames));
    ASSERT_TRUE (sxtest::writeSignalFile (aiffFormat, aiff, 44100, 2, 16, frames));

    const struct
    {
        const char* name;
        const juce::File& good;
        const char* chunk;
        juce::uint32 claimed;
        size_t at;
        bool audioAfter; // the samples lie ahead of the lying chunk, so they still read
    } cases[] = {
        {"bext ahead.wav", wav, "bext", 0x7fffffff, 12, false}, {"cue ahead.wav", wav, "cue ", 0x7fffffff, 12, false},
        {"bext after.wav", wav, "bext", 0x7fffffff, 0, true},   {"smpl after.wav", wav, "smpl", 0xfffffff0, 0, true},
        {"inst after.wav", wav, "inst", 0x80000000, 0, true},   {"INST after.aiff", aiff, "INST", 0xfffffff0, 0, true},
    };
    for (const auto& c : cases)
    {
        const bool bigEndian = c.good.hasFileExtension ("aiff");
        const auto file = dir.file (c.name);
        const auto bytes = withLyingChunk (bytesOf (c.good), c.chunk, c.claimed, c.at, bigEndian);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        const bool ok =
            sxtest::succeedsWithinMemory (memoryBoundMb,
                                          [&]
                                          {
                                              sx::TagSheet sheet;
                                              sx::AudioInfo info;
                                              juce::String error;
                                              sx::readTagSheet (file, sheet, info, error);
                                              const auto reader = sx::openAudioReader (file);
                                              if (!c.audioAfter)
                                                  return true;
                                              return reader != nullptr && reader->lengthInSamples == frames &&
                                                     sxtest::readAll (*reader).getMagnitude (0, frames) > 0.1f;
                                          });
        EXPECT_TRUE (ok) << c.name;

        // Seen through the view, the file is the same but for the chunk's size, which claims what follows it.
        auto in = std::make_unique<juce::FileInputStream> (file);
        sx::ChunkBoundedStream view (
            in.release(), true, bigEndian ? sx::ChunkBoundedStream::Layout::iff : sx::ChunkBoundedStream::Layout::riff);
        juce::MemoryBlock seen;
        view.readIntoMemoryBlock (seen);
        const auto sizeAt = (c.at == 0 ? bytes.getSize() - 72 : c.at) + 4;
        auto expected = bytes;
        putNumber (expected, sizeAt, (juce::uint32) (bytes.getSize() - sizeAt - 4), bigEndian);
        EXPECT_EQ (seen, expected) << c.name;
    }
}

TEST (BoundedMemory, AStreamLentToTheReadersStaysTheCallers)
{
    // A reader refused by the program's checks (12-bit samples, which JUCE's reader opens but cannot copy) after
    // JUCE's opened it through the view, and a good file opened from a stream the caller hands over on success.
    sxtest::TempDir dir;
    const auto good = dir.file ("good.wav"), refused = dir.file ("refused.wav");
    juce::WavAudioFormat wavFormat;
    ASSERT_TRUE (sxtest::writeSignalFile (wavFormat, good, 44100, 2, 16, frames));
    auto bytes = bytesOf (good);
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto fmt = (size_t)(std::search (data, data + bytes.getSize(), "fmt ", "fmt " + 4) - data);
    ASSERT_LT (fmt + 24, bytes.getSize());
    bytes[fmt + 22] = 12; // bits per sample
    ASSERT_TRUE (refused.replaceWithData (bytes.getData(), bytes.getSize()));

    sxtest::PlatformFormats formats;
    auto* format = formats.manager.findFormatForFileExtension (".wav");
    ASSERT_NE (format, nullptr);
    const auto in = std::make_unique<juce::FileInputStream> (refused);
    EXPECT_EQ (format->createReaderFor (in.get(), false), nullptr);
    EXPECT_TRUE (in->setPosition (0));
    EXPECT_EQ (in->readInt(), (int)juce::ByteOrder::littleEndianInt ("RIFF"));

    const std::unique_ptr<juce::AudioFormatReader> reader (
        formats.manager.createReaderFor (std::make_unique<juce::FileInputStream> (good)));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, frames);
    EXPECT_GT (sxtest::readAll (*reader).getMagnitude (0, frames), 0.1f);
}

} // namespace
