/*
 * Looks for the ID3v2 chunk of a WAV stream by its exact, case-sensitive name and can rewrite that
 * name in place. Both public functions rest on the same walk over the top-level chunks.
 */
#include "sheet/WavId3ChunkName.h"

#include <taglib/tiostream.h>

namespace sx
{
namespace
{
    // The offset of the first top-level chunk of that name in a RIFF WAVE stream, or -1.
    long findChunk (TagLib::IOStream& stream, const char* name)
    {
        const long length = stream.length();
        stream.seek (0);
        const auto header = stream.readBlock (12);
        if (header.size() < 12 || !header.startsWith ("RIFF") || header.mid (8, 4) != "WAVE")
            return -1;

        for (long pos = 12; pos + 8 <= length;)
        {
            stream.seek (pos);
            const auto chunk = stream.readBlock (8);
            if (chunk.size() < 8)
                return -1;
            if (chunk.mid (0, 4) == name)
                return pos;
            const long size = (long)chunk.toUInt (4, false);
            // Odd-sized chunks are followed by a pad byte that their size leaves out: a chunk at
            // 12 with size 5 puts the next at 12 + 8 + 5 + 1 = 26.
            pos += 8 + size + (size & 1);
        }
        return -1;
    }
} // namespace

bool hasLowercaseId3Chunk (TagLib::IOStream& stream)
{
    return findChunk (stream, "id3 ") >= 0;
}

void renameId3ChunkToLowercase (TagLib::IOStream& stream)
{
    const auto pos = findChunk (stream, "ID3 ");
    if (pos < 0)
        return;
    // Four bytes replace four, so no size or offset in the file changes.
    stream.seek (pos);
    stream.writeBlock ("id3 ");
}

} // namespace sx
