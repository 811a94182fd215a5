#pragma once

#include <juce_core/juce_core.h>

namespace TagLib
{
class File;
}

namespace sx
{

// The front cover as each container stores it: APIC frames of the ID3v2 tag (MP3, WAV, AIFF),
// FLAC picture blocks and the MP4 "covr" item. The cover is the first picture marked front cover, else the
// first picture (MP4 covers carry no type: the first one).

// The cover's bytes; empty when there is no picture.
juce::MemoryBlock readFrontCover (TagLib::File& file);

// Puts the bytes in place of the cover as a front cover described "Cover" with the given MIME type (a FLAC
// picture also with the image's size and depth), or adds it when there is no picture. Every other picture
// stays as it was.
void replaceFrontCover (TagLib::File& file, const juce::MemoryBlock& bytes, const juce::String& mimeType);

// Removes every picture.
void removePictures (TagLib::File& file);

} // namespace sx
