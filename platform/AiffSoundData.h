#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sx
{

// Where the samples of an AIFF or AIFF-C stream start, found by walking its chunks as JUCE's AIFF reader does;
// nothing when that walk meets no sound data chunk ("SSND"). JUCE's reader then leaves its own data start unset
// and reads from whatever position that memory holds. Leaves the stream's position anywhere.
std::optional<juce::int64> aiffSoundDataStart (juce::InputStream& in);

} // namespace sx
