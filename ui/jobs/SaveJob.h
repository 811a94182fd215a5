#pragma once

#include "sheet/TagFile.h"
#include "sheet/TrackData.h"
#include "ui/jobs/SaveItem.h"

#include <vector>

namespace sx::ui
{

// What one save job did: the files saved, one line per failed file, and for each saved file, in order, the sheet
// that now stands for the file.
struct SaveOutcome
{
    struct Saved
    {
        int trackId = 0;
        TagSheet sheet;
    };

    int saved = 0;
    juce::StringArray failures; // "Song.wav: <error>"
    std::vector<Saved> savedSheets;
};

// The save job's body, on the worker: every item through the verified safe save, then read back. When the read-back
// of a saved file fails, the sheet that was sent stands for the file (it is what the verified copy holds), so the
// track keeps its values instead of taking an empty sheet.
// readBack is the tag reader; tests replace it to make the read-back fail.
using SheetReader = bool (*) (const juce::File&, TagSheet&, AudioInfo&, juce::String&);
SaveOutcome saveJob (const std::vector<SaveItem>& items, SheetReader readBack = &readTagSheet);

// Brings one saved track up to date. The sheet read back becomes the file sheet; it also becomes the edited sheet
// unless the user changed the track while the save ran (the trimmed edited sheet matches neither the sheet sent nor
// the one read back), in which case the edit stays as an unsaved change.
void mergeSavedSheet (TrackData& track, const TagSheet& sent, const TagSheet& readBack);

// "1 tema guardado ✓", "3 temas guardados ✓".
juce::String savedStatusText (int saved);

// The warning box's text: the failure lines, then the note that the originals were left alone.
juce::String saveFailureMessage (const juce::StringArray& failures);

} // namespace sx::ui
