#pragma once

#include "analysis/AnalysisResult.h"
#include "sheet/TagSheet.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace sx::ui
{

// What one analysis job hands back: the result as the analysis left it, what sx::analyseFile returned and the
// text of a failure the user should hear of (damaged audio); empty for the others.
struct AnalysisOutcome
{
    AnalysisResult result;
    bool ok = false;
    juce::String error;
};

// The analysis job's body, on the worker: one file from a fresh result. shouldCancel is asked before every block.
AnalysisOutcome analysisJob (juce::AudioFormatManager& formats, const juce::String& path,
                             std::function<bool()> shouldCancel);

// The tempo as the BPM field shows it: the nearest integer, a half going to the even neighbour (120.5 -> "120").
juce::String bpmText (float bpm);

// Fills the sheet's empty Bpm and InitialKey fields from a successful result; a value already there stays.
// Returns true when a field changed.
bool fillFromAnalysis (TagSheet& sheet, const AnalysisResult& result);

} // namespace sx::ui
