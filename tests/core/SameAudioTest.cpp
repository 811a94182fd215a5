/*
 * Checks two ways of telling whether two files hold the same audio: comparing the decoded samples
 * and comparing the compressed packets. The tests make a copy of a file, change chosen bytes or
 * its tags, and expect a difference only when the audio itself changed.
 */
#include "sheet/SameAudio.h"
#include "platform/FfmpegPackets.h"
#include "sheet/SafeSave.h"
#include "support/TaggedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using sxtest::fileBytes;

// Writes the altered copy beside the original, which stays as it was. The change gets the block by
// reference and may resize it as well as edit it.
juce::File withBytes (const juce::File& file, const juce::String& name,
                      const std::function<void (juce::MemoryBlock&)>& change)
{
    auto bytes = fileBytes (file);
    change (bytes);
    const auto changed = file.getSiblingFile (name);
    changed.replaceWithData (bytes.getData(), bytes.getSize());
    return changed;
}

TEST (SameAudio, OnlyTheSamplesDecide)
{
    sxtest::TempDir dir;
    const auto unchanged = [] (juce::MemoryBlock&) {};
    // The XOR turns over four bits, so the byte differs whatever it was: 0x00 becomes 0x55.
    const auto middleFlipped = [] (juce::MemoryBlock& b)
    { static_cast<juce::uint8*> (b.getData())[b.getSize() / 2] ^= 0x55; };

    // A chunk after the sound chunk: other bytes, the same samples.
    const auto extraChunk = [] (juce::MemoryBlock& b)
    {
        // A RIFF chunk is a four-letter name, a little-endian size and the data, so this one takes
        // 12 bytes with 4 of data.
        const char chunk[] = {'j', 'u', 'n', 'k', 4, 0, 0, 0, 1, 2, 3, 4};
        b.append (chunk, sizeof (chunk));
        // The RIFF size at offset 4 leaves out the first eight bytes: a file grown from 1000 to
        // 1012 bytes must say 1004.
        const auto riffSize = juce::ByteOrder::swapIfBigEndian ((juce::uint32)b.getSize() - 8);
        std::memcpy (static_cast<char*> (b.getData()) + 4, &riffSize, 4);
    };

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> change;
        bool same;
    };
    const Case cases[] = {
        {"a.wav", unchanged, true},       {"a.wav", middleFlipped, false},  {"a.wav", extraChunk, true},
        {"a.aiff", unchanged, true},      {"a.aiff", middleFlipped, false}, {"a.flac", unchanged, true},
        {"a.flac", middleFlipped, false}, {"a.mp3", unchanged, true},       {"a.mp3", middleFlipped, false},
        {"a.m4a", unchanged, true},       {"a.m4a", middleFlipped, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + (c.same ? " same" : " changed"));
        // Names repeat in the table, so the row's index gives each case a folder of its own.
        const auto folder = dir.file (juce::String ((int)(&c - cases)));
        ASSERT_TRUE (folder.createDirectory());
        const auto file = sxtest::makeAudioFile (folder, c.name, 1.0);
        const auto copy = withBytes (file, "copia" + file.getFileExtension(), c.change);
        EXPECT_EQ (sx::decodesToSameAudio (file, copy), c.same);
    }

    // Neither side may be undecodable, not even both.
    const auto noise = sxtest::writeNonAudioFiles (dir.get())[0];
    // Two failed decodes both yield no audio, and that must not pass for equality.
    EXPECT_FALSE (sx::decodesToSameAudio (noise, noise));
}

// MP3 and M4A copies are compared by their packets: a new tag and cover move them in the file but change none.
TEST (SameAudio, PacketsIgnoreTagsAndCoversButNotAudio)
{
    sxtest::TempDir dir;
    for (auto* name : {"a.mp3", "a.m4a"})
    {
        SCOPED_TRACE (name);
        const auto file = sxtest::makeAudioFile (dir.get(), name, 1.0);
        const auto tagged = withBytes (file, juce::String ("tagged") + file.getFileExtension(), [] (auto&) {});
        sx::TagSheet sheet;
        sheet.fields[sx::Title] = "Otra";
        sheet.cover.data = sxtest::makePng (40);
        juce::String error;
        ASSERT_TRUE (sx::saveTagSheetSafely (tagged, sheet, error)) << error;
        // Proves that the save really changed the file. Otherwise the packet comparison would be
        // between identical files and show nothing.
        ASSERT_NE (fileBytes (tagged), fileBytes (file));
        EXPECT_TRUE (sx::sameAudioPackets (file, tagged));

        const auto flipped =
            withBytes (file, juce::String ("flipped") + file.getFileExtension(),
                       [] (juce::MemoryBlock& b) { static_cast<juce::uint8*> (b.getData())[b.getSize() / 2] ^= 0x55; });
        EXPECT_FALSE (sx::sameAudioPackets (file, flipped));
    }
}

} // namespace
