#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sx
{

// Where the samples of an AIFF or AIFF-C stream lie.
struct AiffSoundData
{
    juce::int64 start = 0;
    juce::int64 end = 0; // the sound data chunk's end, or the stream's where the chunk claims more
};

// The samples of the sound data chunk ("SSND"), found by walking the chunks as JUCE's AIFF reader does; nothing
// when that walk meets no such chunk. JUCE's reader then leaves its own data start unset and reads from whatever
// position that memory holds. Leaves the stream's position anywhere.
std::optional<AiffSoundData> findAiffSoundData (juce::InputStream& in);

} // namespace sx
