#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// Case-insensitive substring test for any letter, not only ASCII ("CANCIÓN" finds "canción"; accents are not
// folded). JUCE's own test lowers characters through the C library's current locale, which for a program that
// never sets one knows ASCII alone.
bool containsIgnoringCase (const juce::String& text, const juce::String& query);

} // namespace sx
