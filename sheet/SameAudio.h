#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// True when the copy's audio decodes through the program's own readers (sheet/AudioReaders.h) exactly
// as the original's does: the same rate, channels and sample format, the same number of frames and
// the same samples. WAV and AIFF files whose format and sound chunks are byte for byte the same pass
// without being decoded, and so do FLAC files whose STREAMINFO and frames are, when a frame is whole.
// Otherwise false when either cannot be decoded, and when the original holds no frame and its
// structure does not show the copy's to be the same.
bool decodesToSameAudio (const juce::File& original, const juce::File& copy);

} // namespace sx
