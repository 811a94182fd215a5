#pragma once

#include "analysis/AnalysisResult.h"

#include <juce_graphics/juce_graphics.h>

namespace sx::ui
{

// A text of the inspector's headings and readouts with the colour it is drawn in.
struct ColouredText
{
    juce::String text;
    juce::Colour colour;
};

// "3000 × 3000 px · JPG · 512 KB".
juce::String coverLine (int width, int height, const juce::String& mimeType, size_t byteCount);

// Whether a cover of this size suits distributors; 0 x 0 stands for one that does not decode.
ColouredText coverSizeCheck (int width, int height);

// The inspector's readout boxes, from the left.
enum ReadoutBox
{
    bpmBox,
    keyBox,
    loudnessBox,
    truePeakBox,
    readoutBoxCount
};

// Caption of a readout box; out-of-range boxes are clamped.
juce::String readoutCaption (int box);

// Value of a readout box for the current track's analysis (null: no current track); any box past loudnessBox shows
// the true peak.
ColouredText readoutValue (int box, const AnalysisResult* analysis);

// The warning under the readouts when the true peak is too high for MP3; empty text for none.
ColouredText truePeakWarning (const AnalysisResult* analysis);

} // namespace sx::ui
