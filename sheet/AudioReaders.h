#pragma once

#include "sheet/TagSheet.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace sx
{

// A reader of the file through the program's own decoders (JUCE's basic formats with the platform's
// FFmpeg layer, as analysis, export and the player use them); nullptr when none of them opens it.
std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file);

// The seconds of audio the file really holds, in place of the tag library's length in info, taken from
// header fields that a damaged file sets to anything (an AIFF frame count of 0xFFFFFFFF reads as a day, a
// FLAC of its stream header alone as the seconds it claims). A WAV or AIFF claim that the file's size cannot
// hold, or of none, is asked of the reader, which reads only their headers (0 when it cannot read them); a
// FLAC whose first frame is whole is held to its last whole frame's header, any other is scanned by its reader
// and claims no more than it finds. Other formats keep their claim.
double heldAudioSeconds (const juce::File& file, const AudioInfo& info);

} // namespace sx
