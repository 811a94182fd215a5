#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace sx
{

// A reader of the file through the program's own decoders (JUCE's basic formats with the platform's
// FFmpeg layer, as analysis, export and the player use them); nullptr when none of them opens it.
std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file);

} // namespace sx
