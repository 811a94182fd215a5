/*
 * Writes each edited sheet to its file, rereads it, and then folds the reread sheet into the live
 * track. saveJob works on the copies in its items, while mergeSavedSheet changes the track itself
 * and needs the very sheet that was sent to tell whether the user edited meanwhile. The remaining
 * functions word the outcome for the user.
 */
#include "ui/jobs/SaveJob.h"

#include "sheet/SafeSave.h"

namespace sx::ui
{

SaveOutcome saveJob (const std::vector<SaveItem>& items, SheetReader readBack)
{
    SaveOutcome outcome;
    for (const auto& item : items)
    {
        const juce::File file (item.path);
        juce::String error;
        if (!saveTagSheetSafely (file, item.sheet, error))
        {
            outcome.failures.add (file.getFileName() + ": " + error);
            continue;
        }

        TagSheet fileSheet;
        AudioInfo info;
        juce::String readError;
        if (!readBack (file, fileSheet, info, readError))
            fileSheet = item.sheet;
        else if (fileSheet.cover.data == item.sheet.cover.data)
            fileSheet.cover.data = item.sheet.cover.data; // the buffer the track (and its album) already share
        ++outcome.saved;
        outcome.savedSheets.push_back ({item.trackId, std::move (fileSheet)});
    }
    return outcome;
}

void mergeSavedSheet (TrackData& track, const TagSheet& sent, const TagSheet& readBack)
{
    // Compared as a trimmed copy: with " Song " in the editor and "Song" read back, the track
    // counts as unedited and takes the read-back sheet.
    auto trimmed = track.sheet;
    for (auto& field : trimmed.fields)
        field = field.trim();

    track.fileSheet = readBack;
    if (trimmed == sent || trimmed == readBack)
        track.sheet = readBack;
}

juce::String savedStatusText (int saved)
{
    return juce::String (saved) + juce::String::fromUTF8 (saved == 1 ? " tema guardado ✓" : " temas guardados ✓");
}

juce::String saveFailureMessage (const juce::StringArray& failures)
{
    return failures.joinIntoString ("\n") + "\n\nLos archivos originales no se tocaron.";
}

} // namespace sx::ui
