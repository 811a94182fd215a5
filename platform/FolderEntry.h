#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// JUCE's getChildFile and getSiblingFile parse their argument as a path: "~Intro.wav" becomes a home folder or a
// path relative to the working folder, "../x" climbs out. A name the program built from tags is one folder entry,
// so it is joined to its folder as text. The name must not hold a '/'.

// The entry `name` of the folder.
juce::File entryOfFolder (const juce::File& folder, const juce::String& name);

// The entry `name` of the folder the file lies in.
juce::File siblingNamed (const juce::File& file, const juce::String& name);

} // namespace sx
