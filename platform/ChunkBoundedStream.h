#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace sx
{

// A view of a WAV (RIFF, RF64) or AIFF stream in which no chunk that JUCE's readers copy into memory claims more
// bytes than the file holds after its header. Those readers allocate a chunk's claimed size before reading it
// (WAV "bext", "smpl", "inst", "cue ", AIFF "INST") and then walk the counts inside, so a 1 KB file whose chunk
// claims 2 GB asks for gigabytes and, for a cue list, builds strings for millions of cue points. The size field
// of such a chunk reads here as what the file holds, which is all the reader could have read of it anyway; every
// other byte reads as it is in the file.
class ChunkBoundedStream final : public juce::InputStream
{
public:
    enum class Layout
    {
        riff, // little-endian sizes (WAV)
        iff   // big-endian sizes (AIFF)
    };

    // Walks the chunk headers from the source's position, as the readers will, and leaves that position as it was.
    ChunkBoundedStream (juce::InputStream* source, bool ownsSource, Layout layout);

    // Whether destroying this stream deletes the source.
    void setOwnsSource (bool owns);

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

private:
    struct SizeField
    {
        juce::int64 offset;
        juce::uint8 bytes[4];
    };

    void walkRiff (juce::int64 start, juce::int64 total);
    void walkIff (juce::int64 start, juce::int64 total);
    void bound (juce::int64 sizeOffset, juce::int64 held, Layout layout);

    juce::OptionalScopedPointer<juce::InputStream> source;
    std::vector<SizeField> bounded;

    JUCE_DECLARE_NON_COPYABLE (ChunkBoundedStream)
};

} // namespace sx
