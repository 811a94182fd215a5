#pragma once

#include "analysis/AnalysisResult.h"
#include "sheet/TagSheet.h"

namespace sx
{

// Everything known about one listed audio file except its id and thumbnail; jobs carry copies of it.
struct TrackData
{
    juce::String path;
    TagSheet fileSheet; // as last read from the file
    TagSheet sheet;     // as edited
    AudioInfo info;
    AnalysisResult analysis;
    bool marked = true;
    bool readOk = true;
    juce::String readError;

    bool hasUnsavedChanges() const { return sheet != fileSheet; }
};

} // namespace sx
