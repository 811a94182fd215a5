#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace sx
{

// Encodes all audio of the reader as one constant 320 kbit/s joint-stereo MP3 stream, LAME's Info frame first and
// no ID3 tag, written to `out` in one piece at the end (so cancelling or failing writes nothing).
// Asks shouldCancel (when set) before each block of 4096 samples. The caller closes the stream.
bool encodeMp3 (juce::AudioFormatReader& reader, juce::OutputStream& out, juce::String& error,
                const std::function<bool()>& shouldCancel);

// "LAME " and the version of the linked library.
juce::String lameVersionText();

} // namespace sx
