#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace sx
{

// Bytes from outside the program (arguments, socket messages, file names, files) become juce::String only through
// these: JUCE takes any bytes as UTF-8 unchecked, and later operations on a String that is not can read and write
// past its end. A Linux file name is bytes, so names from old archives (Latin-1 "Caf\xE9.wav") are not text.

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) without NUL.
bool isUtf8Text (const char* bytes, size_t size);

// The text the bytes spell, or nothing when they are not UTF-8 text.
std::optional<juce::String> utf8Text (const char* bytes, size_t size);

// The bytes for showing to a user: every byte that is not part of well-formed UTF-8 becomes U+FFFD.
juce::String utf8ForDisplay (const char* bytes, size_t size);

// A String JUCE made from outside bytes without checking them (drops, choosers): true when its bytes are text.
bool isUtf8Text (const juce::String& text);
// Such a String for showing to a user, read by its bytes alone.
juce::String utf8ForDisplay (const juce::String& unchecked);

} // namespace sx
