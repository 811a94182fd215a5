#pragma once

#include "sheet/TagSheet.h"

#include <vector>

namespace sx
{

// One parsed piece of a naming pattern: literal text or a field token.
struct NameToken
{
    bool isField = false;
    int field = -1; // sx::Field of a field token; -1 for literal text and unlisted names
    juce::String text;
};

// The field a token name selects ("n", "artista", "título"...), compared ignoring case; -1 when unlisted.
int fieldForToken (const juce::String& name);

// The pattern split into literal and field tokens.
std::vector<NameToken> tokenisePattern (const juce::String& pattern);

// The {n} text: the leading number of TrackNumber, at least two digits; empty below 1.
juce::String trackNumberText (const TagSheet& sheet);

// Replaces the characters no file name may hold, drops control characters and direction marks, trailing dots, and
// leading dots and "~".
juce::String sanitiseFileName (juce::String name);

// A file name without extension built from the pattern; falls back to the source's own name. Never starts with a dot or
// "~".
juce::String buildFileName (const juce::String& pattern, const TagSheet& sheet, const juce::String& sourcePath);

// Reads the fields of a file name (without extension) through the pattern.
// Returns false, leaving the sheet untouched, when the name does not fit.
bool fillSheetFromName (const juce::String& pattern, const juce::String& name, TagSheet& sheet);

} // namespace sx
