#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// False when the first format chunk ("fmt ") of a RIFF or RF64 WAVE stream leaves its sample format to a guess:
// a bits-a-sample field beyond 64, from which JUCE's reader turns to the byte rate (and, when a rate field is
// damaged too, reads frames of the wrong size), or a WAVE_FORMAT_EXTENSIBLE chunk without its whole extension
// (cbSize under 22, or fewer than 40 bytes), whose missing fields JUCE's reader takes from the bytes after them.
// No other decoder opens such files. True when the chunk is sound, and when the walk finds none (the reader then
// decides). Leaves the stream's position anywhere.
bool wavFormatChunkIsSound (juce::InputStream& in);

} // namespace sx
