/*
 * Recognises a PNG or JPEG by its leading bytes and hands the block to one of two readers, which
 * take the geometry from the header without decoding pixels. Both readers get their multi-byte
 * numbers through one big-endian helper and answer with an all-zero geometry when the header is
 * cut short or malformed.
 */
#include "sheet/ImageGeometry.h"

namespace sx
{
namespace
{
    int bigEndian (const unsigned char* p, int bytes)
    {
        juce::uint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | p[i];
        // Four bytes with the top bit set would turn negative as an int, so 0xffffffff comes out
        // as 0x7fffffff.
        return (int)juce::jmin (value, (juce::uint32)0x7fffffff);
    }

    // The IHDR chunk, which PNG puts first: width, height, bit depth, colour type.
    ImageGeometry pngGeometry (const unsigned char* b, size_t size)
    {
        if (size < 29 || std::memcmp (b + 12, "IHDR", 4) != 0)
            return {};
        const int bits = b[24], colourType = b[25];
        ImageGeometry g;
        g.width = bigEndian (b + 16, 4);
        g.height = bigEndian (b + 20, 4);
        if (colourType == 3) // a palette of 8-bit RGB entries
        {
            g.depth = 24;
            // The limit keeps the shift in range whatever the byte holds; a bit depth of 4 gives
            // 16 colours.
            g.colours = 1 << juce::jlimit (0, 8, bits);
            return g;
        }
        const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
        g.depth = bits * channels;
        return g;
    }

    bool isStartOfFrame (int marker)
    {
        // 0xc4, 0xc8 and 0xcc lie inside the range but do not start a frame.
        return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    }

    // The first start-of-frame segment: precision, height, width, components.
    ImageGeometry jpegGeometry (const unsigned char* b, size_t size)
    {
        size_t pos = 2;
        while (pos + 4 <= size)
        {
            if (b[pos] != 0xff)
                return {};
            const int marker = b[pos + 1];
            if (marker == 0xff) // fill byte
            {
                ++pos;
                continue;
            }
            // These markers stand alone: no length follows them, so only their two bytes are
            // skipped.
            if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
            {
                pos += 2;
                continue;
            }
            const auto length = (size_t)bigEndian (b + pos + 2, 2);
            if (length < 2)
                return {};
            if (isStartOfFrame (marker))
            {
                if (pos + 10 > size)
                    return {};
                ImageGeometry g;
                g.height = bigEndian (b + pos + 5, 2);
                g.width = bigEndian (b + pos + 7, 2);
                g.depth = b[pos + 4] * b[pos + 9];
                return g;
            }
            // The length counts its own two bytes but not the marker: a length of 16 at position 2
            // leads to position 20.
            pos += 2 + length;
        }
        return {};
    }
} // namespace

ImageGeometry imageGeometryOf (const juce::MemoryBlock& bytes)
{
    const auto* b = static_cast<const unsigned char*> (bytes.getData());
    const auto size = bytes.getSize();
    if (size > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return pngGeometry (b, size);
    if (size > 4 && b[0] == 0xff && b[1] == 0xd8)
        return jpegGeometry (b, size);
    return {};
}

} // namespace sx
