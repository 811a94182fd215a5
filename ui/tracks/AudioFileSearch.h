#pragma once

#include <juce_core/juce_core.h>

namespace sx::ui
{

// The audio files a folder search and the file chooser offer, any case: .wav .wave .mp3 .flac .m4a .mp4 .aif .aiff.
extern const char* const audioWildcard;
bool hasSearchedAudioExtension (const juce::File& file);

// The candidate paths for a list of chosen, dropped or named items, in the items' order. A folder stands for every
// file below it with a searched extension (hidden ones too), sorted by full path ignoring case; a folder reached
// twice, through a symbolic link for instance, is searched once. Any other item is kept when its extension is
// one of the formats the program reads. Existence is not checked and dot names are kept: the caller decides.
// Items and entries whose paths are not text are left out; unreadableNames, when given, gets them as a user can
// read them.
juce::StringArray collectAudioPaths (const juce::Array<juce::File>& items,
                                     juce::StringArray* unreadableNames = nullptr);

} // namespace sx::ui
