#pragma once

#include "analysis/AnalysisResult.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace sx
{

// Measures one file in a single pass: tempo, key, integrated loudness (BS.1770-4), true peak (4x),
// sample peak and duration. Keeps nothing between calls. The independent measures run side by side on
// helper threads that live only inside the call; the callbacks are called on the calling thread.
// On success writes every measure and ok = true into result; on failure (no reader, no sample rate or
// length, cancelled) returns false and leaves result untouched. shouldCancel is asked before every
// block; onProgress gets the fraction read after every block. Either may be empty.
bool analyseFile (juce::AudioFormatManager& formats, const juce::File& file, AnalysisResult& result,
                  std::function<bool()> shouldCancel, std::function<void (float)> onProgress);

// The same, and on a failure that the user should hear of (a source whose audio is damaged, or does not hold
// what it promised) its Spanish text in error; other failures leave error as it was.
bool analyseFile (juce::AudioFormatManager& formats, const juce::File& file, AnalysisResult& result,
                  std::function<bool()> shouldCancel, std::function<void (float)> onProgress, juce::String& error);

// The same analysis with every measure on the calling thread, one after the other, the reference that
// the parallel analysis must equal bit for bit.
bool analyseFileOnCallingThread (juce::AudioFormatManager& formats, const juce::File& file, AnalysisResult& result,
                                 std::function<bool()> shouldCancel, std::function<void (float)> onProgress);

} // namespace sx
