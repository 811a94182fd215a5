#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// Case-insensitive substring test for any letter, not only ASCII ("CANCIÓN" finds "canción"; accents are not
// folded). JUCE's own test lowers characters through the C library's current locale, which for a program that
// never sets one knows ASCII alone.
bool containsIgnoringCase (const juce::String& text, const juce::String& query);

// The text with every letter in lower case, as containsIgnoringCase compares it: a text folded once can be searched
// for folded queries again and again.
juce::String foldedCase (const juce::String& text);

} // namespace sx
