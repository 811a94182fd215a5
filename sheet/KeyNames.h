#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// 0-11 major, 12-23 minor, tonic pitch class = key % 12 with 0 = C; -1 means no key.
using KeyIndex = int;

// Short name stored in the sheet: "C", "Eb", "F#m"... Empty for -1.
juce::String keyName (int key);

// Long form for file names and the table: "Am" -> "A min", "Eb" -> "Eb maj".
juce::String keyTextForFileName (const juce::String& text);

} // namespace sx
