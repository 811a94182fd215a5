#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace sx
{

// Call right after registerBasicFormats: adds the FFmpeg reader for M4A/MP4/AAC and lets it read MP3 in place
// of JUCE's MP3 reader, which keeps the encoder delay and seeks whole frames early. WAV stays the default.
void registerPlatformAudioFormats (juce::AudioFormatManager& formats);

} // namespace sx
