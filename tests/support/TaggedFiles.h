#pragma once

#include "sheet/TagSheet.h"

#include <juce_core/juce_core.h>

namespace sxtest
{

// A short stereo sine file of the type its extension names (.wav/.wave, .aif/.aiff, .flac, .mp3,
// .m4a/.mp4), written into dir. WAV, AIFF and FLAC come from JUCE's writers, MP3 from LAME, and
// M4A is a copy of a tiny AAC file committed under tests/fixtures.
juce::File makeAudioFile (const juce::File& dir, const juce::String& name, double seconds = 0.5);

// Files under audio names that hold no audio, written into dir: 30000 random bytes named ".wav", an
// empty ".wav" and a text named ".mp3".
juce::Array<juce::File> writeNonAudioFiles (const juce::File& dir);

// Small encoded images for covers.
juce::MemoryBlock makePng (int size = 16, juce::uint32 argb = 0xffa06bff);
juce::MemoryBlock makeJpeg (int size = 16, juce::uint32 argb = 0xff3366cc);

// The bytes of the encoded audio alone, whatever tags surround them: the WAV "data" chunk, the
// AIFF "SSND" chunk, the FLAC frames, the MPEG frames between ID3v2 and ID3v1, the MP4 "mdat" box.
juce::MemoryBlock audioPayload (const juce::File& file);

juce::MemoryBlock fileBytes (const juce::File& file);

// The file's sheet as the program reads it; a failed read is a test failure naming the file and the error.
sx::TagSheet readSheetOf (const juce::File& file);

} // namespace sxtest
