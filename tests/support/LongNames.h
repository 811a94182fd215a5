#pragma once

#include <juce_core/juce_core.h>

namespace sxtest
{

// A text of exactly `bytes` bytes of UTF-8: ASCII letters, or "ñ" (two bytes each) with one "a" for an odd count.
inline juce::String textOfBytes (int bytes, bool accented)
{
    if (!accented)
        return juce::String::repeatedString ("a", bytes);
    return juce::String::repeatedString (juce::String::fromUTF8 ("ñ"), bytes / 2) + (bytes % 2 != 0 ? "a" : "");
}

} // namespace sxtest
