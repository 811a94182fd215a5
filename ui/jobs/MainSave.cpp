#include "ui/main/Main.h"

#include "ui/jobs/PostResult.h"
#include "ui/jobs/SaveJob.h"
#include "ui/player/Player.h"

#include <unordered_map>

namespace sx::ui
{

void Main::saveAll (std::function<void (bool)> onDone)
{
    // Every changed track of the list, hidden and unmarked ones too; a file that could not be read is never written.
    std::vector<SaveItem> items;
    for (const auto& track : tracks)
        if (track->data.readOk && track->data.hasUnsavedChanges())
            items.push_back ({track->id, track->data.path, track->data.sheet});

    if (items.empty())
    {
        showStatus ("No hay cambios por guardar");
        if (onDone)
            onDone (true);
        return;
    }
    if (saving)
        return; // the running save reports; this request is dropped with its callable

    saving = true;
    player->unload(); // the player must not hold a file open while it is replaced

    worker.addJob (
        [safe = juce::Component::SafePointer<Main> (this), items = std::move (items), onDone = std::move (onDone)]
        {
            auto outcome = saveJob (items);
            postResult (safe, [outcome = std::move (outcome), items, onDone] (Main& main)
                        { main.onSaveResult (outcome, items, onDone); });
        });
    showStatus (juce::String::fromUTF8 ("Guardando…"));
}

void Main::onSaveResult (const SaveOutcome& outcome, const std::vector<SaveItem>& sent,
                         const std::function<void (bool)>& onDone)
{
    saving = false;

    std::unordered_map<int, const SaveItem*> sentById;
    for (const auto& item : sent)
        sentById.emplace (item.trackId, &item); // the first item of an id, as a search from the front finds it
    for (const auto& saved : outcome.savedSheets)
    {
        auto* track = findTrack (saved.trackId);
        if (track == nullptr)
            continue; // removed while its file was being saved
        if (const auto it = sentById.find (saved.trackId); it != sentById.end())
        {
            mergeSavedSheet (track->data, it->second->sheet, saved.sheet);
            trackChanged (*track);
        }
    }

    refreshList();
    selectedRowsChanged (0);

    if (!outcome.failures.isEmpty())
    {
        clearStatus(); // "Guardando…" must not stay behind the box that says the save failed
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Algunos temas no se guardaron",
                                                saveFailureMessage (outcome.failures), "OK", this);
    }
    else
        showStatus (savedStatusText (outcome.saved));

    if (onDone)
        onDone (outcome.failures.isEmpty());
}

} // namespace sx::ui
