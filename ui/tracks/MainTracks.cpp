#include "ui/main/Main.h"

#include "platform/DesktopShell.h"
#include "platform/TextCase.h"
#include "ui/player/Player.h"

#include <algorithm>
#include <unordered_set>

namespace sx::ui
{

namespace
{
    // Numbering starts at 1 because a PopupMenu reports 0 when it is dismissed, which
    // handleTrackMenu lets fall to its default case.
    enum TrackMenuItem
    {
        removeItem = 1,
        revealItem,
        revertItem,
        analyseAgainItem,
        removeMarkedItem
    };

    // The buttons of the confirmation before removing tracks with unsaved changes, as the alert numbers them.
    enum RemoveAlertButton
    {
        cancelRemoveButton = 0,
        confirmRemoveButton = 1
    };

    bool containsId (const std::vector<int>& ids, int id)
    {
        return std::find (ids.begin(), ids.end(), id) != ids.end();
    }
} // namespace

juce::PopupMenu Main::buildTrackMenu (const Track& track)
{
    juce::PopupMenu menu;
    menu.addItem (removeItem, "Quitar de la lista");
    syncTracks();
    menu.addItem (removeMarkedItem, "Quitar todos los marcados de la lista", tally.marked() > 0);
    menu.addItem (revealItem, "Mostrar en la carpeta");
    menu.addItem (revertItem, juce::String::fromUTF8 ("Volver a como está en el archivo"),
                  track.data.hasUnsavedChanges());
    menu.addItem (analyseAgainItem, "Analizar de nuevo");
    return menu;
}

void Main::showTrackMenu (Track& track)
{
    auto menu = buildTrackMenu (track);
    juce::Component::SafePointer<Main> self (this);
    // The reference may dangle by the time the menu answers, so only the id goes along and
    // handleTrackMenu looks the track up again.
    const int trackId = track.id;
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [self, trackId] (int result)
                        {
                            if (auto* main = self.getComponent())
                                main->handleTrackMenu (trackId, result);
                        });
}

void Main::handleTrackMenu (int trackId, int result)
{
    auto* track = findTrack (trackId);
    if (track == nullptr)
        return;
    switch (result)
    {
        case removeItem:
            removeTracks ({trackId});
            break;
        case revealItem:
            DesktopShell::get().revealFile (juce::File (track->data.path));
            break;
        case revertItem:
            pushUndo();
            track->data.sheet = track->data.fileSheet;
            trackChanged (*track);
            refreshList();
            break;
        case analyseAgainItem:
            queueAnalysis (*track);
            break;
        case removeMarkedItem:
        {
            std::vector<int> ids;
            for (const auto* marked : getMarkedTracks())
                ids.push_back (marked->id);
            removeTracks (ids);
            break;
        }
        default:
            break;
    }
}

// One track with unsaved changes is enough to ask about the whole set, and nothing is removed
// until the answer comes. Ids without a track are passed over.
void Main::removeTracks (std::vector<int> ids)
{
    bool unsaved = false;
    for (const int id : ids)
        if (const auto* track = findTrack (id))
            unsaved = unsaved || track->data.hasUnsavedChanges();
    if (!unsaved)
    {
        removeTracksNow (std::move (ids));
        return;
    }
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle ("Quitar de la lista")
                             .withMessage (juce::String::fromUTF8 (
                                 "Ese tema tiene cambios sin guardar. ¿Quitarlo igual? (el archivo no se borra)"))
                             .withButton ("Quitar")
                             .withButton ("Cancelar")
                             .withAssociatedComponent (this);
    juce::Component::SafePointer<Main> self (this);
    // The callback keeps its own copy of ids, as this method returns before the alert is answered.
    // Any result other than confirmRemoveButton leaves the list as it is.
    juce::AlertWindow::showAsync (options,
                                  [self, ids] (int result)
                                  {
                                      if (auto* main = self.getComponent();
                                          main != nullptr && result == confirmRemoveButton)
                                          main->removeTracksNow (ids);
                                  });
}

void Main::removeTracksNow (std::vector<int> ids)
{
    // The selected track is remembered by id before any track is destroyed: the table's rows point into the list.
    const auto* current = getCurrentTrack();
    const int selectedId = current != nullptr ? current->id : 0;
    if (current != nullptr && containsId (ids, selectedId))
        player->unload();

    syncTracks();
    const std::unordered_set<int> doomed (ids.begin(), ids.end());
    visibleTracks.clear();
    tracks.erase (std::remove_if (tracks.begin(), tracks.end(),
                                  [this, &doomed] (const std::unique_ptr<Track>& track)
                                  {
                                      if (doomed.count (track->id) == 0)
                                          return false;
                                      forgetTrack (*track);
                                      return true;
                                  }),
                  tracks.end());
    undoStack.clear();
    filterKeepingSelection (selectedId);
    refreshList();
}

void Main::applySearchFilter()
{
    const auto* current = getCurrentTrack();
    filterKeepingSelection (current != nullptr ? current->id : 0);
}

void Main::filterKeepingSelection (int selectedTrackId)
{
    syncTracks();
    const auto* selected = findTrack (selectedTrackId);
    visibleTracks.clear();
    const auto query = foldedCase (searchBox.getText().trim()).toStdString();
    search.find (tracks, query, visibleTracks); // the file name, Title, Artist or Album holds it, in any case
    const auto kept = std::find (visibleTracks.begin(), visibleTracks.end(), selected);
    const int keptRow = selected != nullptr && kept != visibleTracks.end() ? (int)(kept - visibleTracks.begin()) : -1;
    table.updateContent();
    // The new row count may have brought in or taken away the vertical scroll bar, and JUCE fits the stretched
    // columns only when the table is resized: fit them to the width beside the bar now, or a horizontal bar
    // appears for its few pixels (or a gap stays where it was).
    if (table.getWidth() > 0)
        table.getHeader().resizeAllColumnsToFit (table.getVisibleContentWidth());

    if (keptRow >= 0)
        table.selectRow (keptRow, false, true);
    else if (visibleTracks.empty())
    {
        table.deselectAllRows();
        player->unload();
    }
    else
        table.selectRow (0, false, true);

    // Selecting the row that was selected already reports no change, though it may hold another track now.
    if (const auto* current = getCurrentTrack(); current != nullptr && current->id != shownTrackId)
        selectedRowsChanged (table.getSelectedRow());
    repaint();
}

} // namespace sx::ui
