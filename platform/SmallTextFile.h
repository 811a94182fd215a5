#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sx
{

// The text of a small file the program keeps for itself (settings, window state), or nothing when the path does
// not name a regular file (a FIFO would block the read for ever, /dev/zero never ends), the file is larger than
// maxBytes, cannot be read, or is not UTF-8 text. A leading UTF-8 byte-order mark is dropped. Links are followed.
std::optional<juce::String> readSmallTextFile (const juce::File& file, size_t maxBytes);

} // namespace sx
