#include "sheet/SameAudio.h"
#include "support/TaggedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using sxtest::fileBytes;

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
    const auto middleFlipped = [] (juce::MemoryBlock& b)
    { static_cast<juce::uint8*> (b.getData())[b.getSize() / 2] ^= 0x55; };

    // A chunk after the sound chunk: other bytes, the same samples.
    const auto extraChunk = [] (juce::MemoryBlock& b)
    {
        const char chunk[] = {'j', 'u', 'n', 'k', 4, 0, 0, 0, 1, 2, 3, 4};
        b.append (chunk, sizeof (chunk));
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
        const auto folder = dir.file (juce::String ((int)(&c - cases)));
        ASSERT_TRUE (folder.createDirectory());
        const auto file = sxtest::makeAudioFile (folder, c.name, 1.0);
        const auto copy = withBytes (file, "copia" + file.getFileExtension(), c.change);
        EXPECT_EQ (sx::decodesToSameAudio (file, copy), c.same);
    }

    // Neither side may be undecodable, not even both.
    const auto noise = sxtest::writeNonAudioFiles (dir.get())[0];
    EXPECT_FALSE (sx::decodesToSameAudio (noise, noise));
}

} // namespace
