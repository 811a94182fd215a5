#pragma once

#include "sheet/TrackData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <vector>

namespace sx::ui
{

// Everything one export run needs, copied on the message thread when it starts.
struct ExportRequest
{
    std::vector<TrackData> tracks; // the readable targets, in list order
    std::vector<int> formats;      // sx::ExportFormat codes, ascending
    juce::File folder;
    juce::String pattern;
    juce::StringArray listedSources; // the files of every listed track: no export may be written over one
};

struct ExportOutcome
{
    int exported = 0;
    juce::StringArray failures; // "Song.wav: <error>"
    juce::String lastFile;      // full path of the last file written; empty when none
    bool cancelled = false;
    juce::File folder;
};

// The export job's body, on the worker: every track in every format, in that order, each through sx::exportTrack.
// No further file starts once cancel is set; onProgress gets the fraction done after every attempted file.
//
// Names are kept apart: a file whose pattern name another file of this run already took gets " (2)", " (3)"...
// before its extension (untagged tracks all build the same name), and a name that is the file of a listed track
// is refused with a failure line, so no export replaces a user's source.
ExportOutcome exportJob (juce::AudioFormatManager& formats, const ExportRequest& request,
                         const std::atomic<bool>& cancel, const std::function<void (double)>& onProgress);

// "3 archivo(s) exportados en Masters ✓".
juce::String exportedStatusText (int exported, const juce::File& folder);

} // namespace sx::ui
