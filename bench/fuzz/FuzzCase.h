#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace sxfuzz
{

// Feeds one damaged file through everything the program does with a file: read, cover decode, analysis,
// export to WAV, MP3 and FLAC, and the safe save, working in `work`. `step` is told the name of each step
// before it starts. Returns the findings: a save or export that reported success with changed or
// undecodable audio, or a failed save that changed the file. Empty when all is well.
juce::StringArray runCase (const juce::File& file, const juce::File& work,
                           const std::function<void (const char*)>& step);

} // namespace sxfuzz
