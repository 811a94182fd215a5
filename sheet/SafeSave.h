#pragma once

#include "sheet/TagSheet.h"

namespace sx
{

// Writes the sheet into a verified temporary copy next to the file, then replaces the file with it.
// Every failure leaves the file as it was, removes the copy and gives a Spanish error text.
// Saves of one file, from this process or another, run one after the other: each waits for the one before.
bool saveTagSheetSafely (const juce::File& file, const TagSheet& sheet, juce::String& error);

// The temporary copy's name, made anew by each save: ".Song.sondrix.wav" next to "Song.wav", its stem shortened when
// the file system would not take that name.
juce::File safeSaveTemporaryFor (const juce::File& file);

} // namespace sx
