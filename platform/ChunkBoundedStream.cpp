#include "platform/ChunkBoundedStream.h"

#include <algorithm>
#include <initializer_list>

namespace sx
{

namespace
{
    int chunkName (const char (&name)[5])
    {
        return (int)juce::ByteOrder::littleEndianInt (name);
    }

    bool isOneOf (int name, std::initializer_list<const char*> names)
    {
        return std::any_of (names.begin(), names.end(),
                            [name] (const char* n) { return name == (int)juce::ByteOrder::littleEndianInt (n); });
    }

    // The chunks JUCE's readers allocate a buffer of the claimed size for.
    bool isCopiedWav (int name)
    {
        return isOneOf (name, {"bext", "smpl", "inst", "INST", "cue "});
    }

    bool isCopiedAiff (int name)
    {
        return name == chunkName ("INST");
    }

    // The chunks JUCE's WAV reader reads; after any other chunk of size 0 it stops.
    bool isReadByWav (int name)
    {
        return isCopiedWav (name) || isOneOf (name, {"fmt ", "data", "axml", "iXML", "LIST", "acid", "Trkn"});
    }
} // namespace

ChunkBoundedStream::ChunkBoundedStream (juce::InputStream* s, bool ownsSource, Layout layout)
    : source (s, ownsSource)
{
    const auto start = source->getPosition();
    const auto total = source->getTotalLength();
    if (total > 0)
    {
        if (layout == Layout::riff)
            walkRiff (start, total);
        else
            walkIff (start, total);
    }
    source->setPosition (start);
}

void ChunkBoundedStream::setOwnsSource (bool owns)
{
    if (owns)
        source.set (source.release(), true);
    else
        source.setNonOwned (source.get());
}

// The walk of JUCE's WAV reader: chunk after chunk, each padded to an even length; RF64 takes the data chunk's
// size from its "ds64" chunk.
void ChunkBoundedStream::walkRiff (juce::int64 start, juce::int64 total)
{
    auto& in = *source;
    const auto form = in.readInt();
    if (form != chunkName ("RIFF") && form != chunkName ("RF64"))
        return;
    in.skipNextBytes (4);
    if (in.readInt() != chunkName ("WAVE"))
        return;

    juce::int64 rf64DataLength = 0;
    auto pos = start + 12;
    if (form == chunkName ("RF64"))
    {
        if (in.readInt() != chunkName ("ds64"))
            return;
        const auto length = (juce::uint32)in.readInt();
        in.skipNextBytes (8);
        rf64DataLength = in.readInt64();
        pos += 8 + (juce::int64)length + (length & 1);
    }

    while (pos + 8 <= total && in.setPosition (pos))
    {
        const auto name = in.readInt();
        const auto length = (juce::uint32)in.readInt();
        const auto held = total - (pos + 8);
        if (isCopiedWav (name) && (juce::int64)length > held)
        {
            bound (pos + 4, held, Layout::riff);
            return; // the reader's walk ends at the end of the file there
        }
        if (length == 0 && !isReadByWav (name))
            return;
        const auto size = name == chunkName ("data") && rf64DataLength > 0 ? rf64DataLength : (juce::int64)length;
        pos += 8 + size + (size & 1);
    }
}

// The walk of JUCE's AIFF reader: each chunk's end rounded up to an even offset.
void ChunkBoundedStream::walkIff (juce::int64 start, juce::int64 total)
{
    auto& in = *source;
    if (in.readInt() != chunkName ("FORM"))
        return;
    in.skipNextBytes (4);
    const auto type = in.readInt();
    if (type != chunkName ("AIFF") && type != chunkName ("AIFC"))
        return;

    for (auto pos = start + 12; pos + 8 <= total && in.setPosition (pos);)
    {
        const auto name = in.readInt();
        const auto length = (juce::uint32)in.readIntBigEndian();
        const auto held = total - (pos + 8);
        if (isCopiedAiff (name) && (juce::int64)length > held)
        {
            bound (pos + 4, held, Layout::iff);
            return;
        }
        const auto end = pos + 8 + (juce::int64)length;
        pos = end + (end & 1);
    }
}

void ChunkBoundedStream::bound (juce::int64 sizeOffset, juce::int64 held, Layout layout)
{
    SizeField field{sizeOffset, {}};
    const auto size = (juce::uint32)held; // below the claimed size, itself 32 bits
    for (int i = 0; i < 4; ++i)
    {
        const int shift = layout == Layout::riff ? 8 * i : 8 * (3 - i);
        field.bytes[i] = (juce::uint8) ((size >> shift) & 0xff);
    }
    bounded.push_back (field);
}

int ChunkBoundedStream::read (void* destBuffer, int maxBytesToRead)
{
    const auto pos = source->getPosition();
    const auto n = source->read (destBuffer, maxBytesToRead);
    for (const auto& field : bounded)
    {
        const auto from = juce::jmax (pos, field.offset), to = juce::jmin (pos + n, field.offset + 4);
        for (auto at = from; at < to; ++at)
            static_cast<juce::uint8*> (destBuffer)[at - pos] = field.bytes[at - field.offset];
    }
    return n;
}

} // namespace sx
