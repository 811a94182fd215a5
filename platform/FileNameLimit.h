#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// Linux counts a file name's length in bytes of UTF-8, 255 on its own file systems, so an accented name reaches
// the limit at half the characters.

// The longest name, in bytes, that the folder's file system takes; 255 when the folder cannot say.
int maxFileNameBytes (const juce::File& folder);

// True when the file's name is not longer than its folder's file system takes.
bool fileNameFits (const juce::File& file);

// A hidden sibling for work in progress: a dot, the file's name without extension, the marker and the
// extension (".Song.sondrix.wav" for "Song.wav" and ".sondrix"). When that would be too long for the folder, the
// stem is cut at a character boundary and followed by "~" and a hash of the whole name, so that files whose long
// names share a beginning still get siblings of their own; a name that fits never gets a sibling that does not,
// unless its extension alone leaves no room.
juce::File hiddenSiblingFor (const juce::File& file, const juce::String& marker);

} // namespace sx
