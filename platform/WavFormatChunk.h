#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// False when the first format chunk ("fmt ") of a RIFF or RF64 WAVE stream is cut short for its format: a
// WAVE_FORMAT_EXTENSIBLE chunk without its whole extension (cbSize under 22, or fewer than 40 bytes). JUCE's
// reader takes the missing fields from the bytes after them; no other decoder opens such a file. True when the
// chunk is whole, and when the walk finds none (the reader then decides). Leaves the stream's position anywhere.
bool wavFormatChunkIsWhole (juce::InputStream& in);

} // namespace sx
