/*
 * Rebuilds visibleTracks from the search text and then settles the selection: the same track if
 * still visible, otherwise the first row, or none with the player unloaded. visibleTracks holds
 * plain pointers to tracks that the tracks list owns, so it has to be rebuilt when a track is
 * removed.
 */
#include "ui/Main.h"

#include "ui/Player.h"

namespace sx::ui
{

namespace
{
    bool matchesQuery (const Track& track, const juce::String& query)
    {
        if (query.isEmpty())
            return true;
        const auto& sheet = track.data.sheet;
        return juce::File (track.data.path).getFileName().containsIgnoreCase (query) ||
               sheet.fields[Title].containsIgnoreCase (query) || sheet.fields[Artist].containsIgnoreCase (query) ||
               sheet.fields[Album].containsIgnoreCase (query);
    }
} // namespace

void Main::applySearchFilter()
{
    const auto* current = getCurrentTrack();
    filterKeepingSelection (current != nullptr ? current->id : 0);
}

void Main::filterKeepingSelection (int selectedTrackId)
{
    visibleTracks.clear();
    const auto query = searchBox.getText().trim();
    for (auto& track : tracks)
        if (matchesQuery (*track, query))
            visibleTracks.push_back (track.get());
    // The table has to learn the new row count before a row is selected, or selectRow would work
    // with the old one.
    table.updateContent();

    int keptRow = -1;
    for (size_t row = 0; row < visibleTracks.size(); ++row)
        if (visibleTracks[row]->id == selectedTrackId)
            keptRow = (int)row;

    if (keptRow >= 0)
        table.selectRow (keptRow, false, true);
    else if (visibleTracks.empty())
    {
        table.deselectAllRows();
        player->unload();
    }
    else
        table.selectRow (0, false, true);
    repaint();
}

} // namespace sx::ui
