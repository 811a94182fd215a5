#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// True when FFmpeg's demuxer finds the same audio in both files: the same container, the same audio streams
// with the same codec parameters, and the same audio packets in the same order (bytes, timestamps, durations,
// flags and side data such as the encoder delay to skip). Any decoder then gives both the same samples. Tags,
// covers and where the packets lie in the file do not count. False when either cannot be demuxed.
bool sameAudioPackets (const juce::File& a, const juce::File& b);

} // namespace sx
