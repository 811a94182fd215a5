#pragma once

namespace TagLib
{
class IOStream;
}

namespace sx
{

// TagLib writes a WAV file's ID3v2 chunk as "ID3 " whatever it was called; most tagging tools write "id3 ",
// and some readers (exiftool) know only that name. The save keeps the name the file had.

// True when the WAV in the stream has an ID3v2 chunk called "id3 ".
bool hasLowercaseId3Chunk (TagLib::IOStream& stream);

// Renames the WAV's "ID3 " chunk to "id3 ".
void renameId3ChunkToLowercase (TagLib::IOStream& stream);

} // namespace sx
