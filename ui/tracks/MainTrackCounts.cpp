#include "ui/main/Main.h"

#include "platform/TextCase.h"

namespace sx::ui
{

namespace
{
    // The four texts the search looks at, each folded once; no query holds the '\0' between them.
    std::string searchTextOf (const TrackData& data)
    {
        const auto name = juce::File::createFileWithoutCheckingPath (data.path).getFileName();
        const juce::String* parts[] = {&name, &data.sheet.fields[Title], &data.sheet.fields[Artist],
                                       &data.sheet.fields[Album]};
        std::string text;
        for (size_t i = 0; i < std::size (parts); ++i)
        {
            if (i > 0)
                text.push_back ('\0');
            text += foldedCase (*parts[i]).toStdString();
        }
        return text;
    }
} // namespace

void Main::trackChanged (Track& track)
{
    syncTracks();
    recount (track, true, true);
}

void Main::syncTracks()
{
    if (!allTracksStale)
        return;
    allTracksStale = false;
    tally.clear();
    trackIndex.clear();
    search.invalidate();
    for (auto& track : tracks)
        recount (*track, true, false);
}

bool Main::hasSearchedTextChanged (const Track& track) const
{
    const auto &now = track.data.sheet.fields, &then = track.counted.sheet.fields;
    return track.data.path != track.counted.path || now[Title] != then[Title] || now[Artist] != then[Artist] ||
           now[Album] != then[Album];
}

void Main::recount (Track& track, bool recordUndo, bool stillCounted)
{
    auto& counted = track.counted;
    const auto& data = track.data;
    const bool isNew = !counted.listed;
    const bool sheetChanged = isNew || data.sheet != counted.sheet;

    if (isNew)
    {
        // Listed after the steps taken so far: undoing them leaves it as it is.
        counted.listedGeneration = newestUndoGeneration();
    }
    else if (sheetChanged && recordUndo && newestUndoGeneration() > counted.listedGeneration)
    {
        // The newest step keeps each part at its first change since the step, as it was until now.
        auto& step = undoStack.back();
        if (counted.undoGeneration != step.generation)
        {
            counted.undoGeneration = step.generation;
            counted.undoParts = 0;
        }
        step.keepChanges (track.id, counted.sheet, data.sheet, counted.undoParts);
    }

    if (stillCounted && !isNew)
        tally.remove (track);
    if (isNew || hasSearchedTextChanged (track))
    {
        counted.searchText = searchTextOf (data);
        search.invalidate();
    }
    if (sheetChanged)
    {
        // A cover buffer never changes while another sheet holds it: the same buffer is the same thumbnail.
        const auto& before = counted.sheet.cover;
        if (isNew || before.mimeType != data.sheet.cover.mimeType ||
            !before.data.sharesBufferWith (data.sheet.cover.data))
            thumbnailsToCheck.push_back (track.id);
        counted.sheet = data.sheet;
    }
    counted.path = data.path;
    counted.marked = data.marked;
    counted.unsaved = data.hasUnsavedChanges();
    counted.listed = true;
    tally.add (track);
    trackIndex[track.id] = &track;
}

void Main::forgetTrack (const Track& track)
{
    if (track.counted.listed)
        tally.remove (track);
    trackIndex.erase (track.id);
    search.invalidate();
}

} // namespace sx::ui
