#pragma once

#include <juce_core/juce_core.h>

namespace TagLib
{
class File;
}

namespace sx
{

// The front cover as each container stores it: APIC frames of the ID3v2 tag (MP3, WAV, AIFF),
// FLAC picture blocks and the MP4 "covr" item.

// The bytes of the first picture marked front cover, else of the first picture; empty when none.
juce::MemoryBlock readFrontCover (TagLib::File& file);

// Leaves exactly one picture: a front cover described "Cover" with the given MIME type.
// Empty bytes remove every picture.
void replaceFrontCover (TagLib::File& file, const juce::MemoryBlock& bytes, const juce::String& mimeType);

} // namespace sx
