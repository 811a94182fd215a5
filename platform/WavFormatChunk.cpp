/*
 * Walks the chunks of a WAVE stream from its start to the first format chunk and judges that one
 * alone; a stream of another kind, or one that ends first, passes.
 */
#include "platform/WavFormatChunk.h"

namespace sx
{

namespace
{
    int chunkName (const char (&name)[5])
    {
        return (int)juce::ByteOrder::littleEndianInt (name);
    }

    constexpr int extensibleFormat = 0xfffe;
    constexpr juce::uint32 extensibleChunkSize = 40;
    constexpr int extensionSize = 22;
    constexpr int cbSizeOffset = 16;
    constexpr int bitsOffset = 14;
    constexpr int maxBits = 64;
} // namespace

bool wavFormatChunkIsSound (juce::InputStream& in)
{
    if (!in.setPosition (0))
        return true;
    const auto riff = in.readInt();
    if (riff != chunkName ("RIFF") && riff != chunkName ("RF64"))
        return true;
    in.readInt(); // the form's size: the chunks are walked to the end of the stream either way
    if (in.readInt() != chunkName ("WAVE"))
        return true;

    while (!in.isExhausted())
    {
        const auto name = in.readInt();
        const auto length = (juce::uint32)in.readInt();
        const auto body = in.getPosition();
        if (name == chunkName ("fmt "))
        {
            // readShort is signed: without the mask, 0xfffe would arrive as -2 and never equal
            // extensibleFormat.
            const auto format = in.readShort() & 0xffff;
            if (!in.setPosition (body + bitsOffset) || (in.readShort() & 0xffff) > maxBits)
                return false;
            if (format != extensibleFormat)
                return true;
            if (length < extensibleChunkSize || !in.setPosition (body + cbSizeOffset))
                return false;
            return (in.readShort() & 0xffff) >= extensionSize;
        }
        // Chunks are padded to an even length: a body of 5 bytes at position 20 puts the next name
        // at 20 + 5 + 1 = 26.
        if (!in.setPosition (body + length + (length & 1)))
            return true;
    }
    return true;
}

} // namespace sx
