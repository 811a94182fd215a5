#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// The entries of one folder, read with the system's own calls so that every name is checked before it becomes a
// juce::String (JUCE's iterators take names as UTF-8 unchecked).
struct FolderEntries
{
    juce::Array<juce::File> folders; // what a link leads to counts: a link to a folder is a folder
    juce::Array<juce::File> others;  // files, and whatever else is not a folder
    juce::StringArray unreadable;    // full paths of the entries whose names are not text, as a user can read them
};

// Every entry but "." and "..", hidden ones included, in the order the system gives them. Empty when the folder
// cannot be read.
FolderEntries listFolder (const juce::File& folder);

} // namespace sx
