#include "ui/main/Main.h"
#include "ui/main/MainLayout.h"

#include <utility>

namespace sx::ui
{

namespace
{
    constexpr int maxUndoSnapshots = 60;
    constexpr int statusMilliseconds = 3500;
} // namespace

Track* Main::findTrack (int id)
{
    syncTracks();
    const auto it = trackIndex.find (id);
    return it != trackIndex.end() ? it->second : nullptr;
}

// The bounds check covers both no selection (-1) and a row number left over from a longer list.
Track* Main::getCurrentTrack()
{
    const int row = table.getSelectedRow (0);
    if (row < 0 || row >= (int)visibleTracks.size())
        return nullptr;
    return visibleTracks[(size_t)row];
}

// Walks the whole list, so marked tracks hidden by the search count too.
std::vector<Track*> Main::getMarkedTracks()
{
    std::vector<Track*> marked;
    for (auto& track : tracks)
        if (track->data.marked)
            marked.push_back (track.get());
    return marked;
}

// With three tracks marked and a fourth selected, the result is the three marked ones.
std::vector<Track*> Main::getTargetTracks()
{
    auto targets = getMarkedTracks();
    if (targets.empty())
        if (auto* current = getCurrentTrack())
            targets.push_back (current);
    return targets;
}

void Main::pushUndo()
{
    syncTracks(); // changes made before this step belong to the one before it
    if (!undoStack.empty())
        undoStack.back().shrinkToFit(); // that step is complete now
    undoStack.emplace_back().generation = ++undoGenerations;
    if (undoStack.size() > (size_t)maxUndoSnapshots)
        undoStack.pop_front();
}

void Main::undo()
{
    syncTracks();
    if (undoStack.empty())
    {
        showStatus ("Nada que deshacer");
        return;
    }
    // The step holds every part changed since it was taken; tracks added after it have none and keep their sheets;
    // removed ones are skipped. Bringing the parts back is no change of its own.
    const auto step = std::move (undoStack.back());
    undoStack.pop_back();
    std::vector<Track*> restored;
    step.restore (
        [&] (int trackId) -> TagSheet*
        {
            auto* track = findTrack (trackId);
            if (track == nullptr)
                return nullptr;
            if (track->counted.undoGeneration == step.generation) // its first part: the step is its newest
            {
                track->counted.undoGeneration = 0;
                restored.push_back (track);
            }
            return &track->data.sheet;
        });
    // The tracks' undo parts tell only what the newest step keeps: they follow the step that is newest now. A track
    // may have left it for a step that is gone, so every track it holds is set again.
    if (!undoStack.empty())
        undoStack.back().forEachKept (
            [this, newest = undoStack.back().generation] (int trackId, int part)
            {
                auto* track = findTrack (trackId);
                if (track == nullptr)
                    return;
                auto& counted = track->counted;
                if (counted.undoGeneration != newest)
                {
                    counted.undoGeneration = newest;
                    counted.undoParts = 0;
                }
                counted.undoParts |= (SheetParts)1 << part;
            });
    for (auto* track : restored)
        recount (*track, false, true);
    refreshList();
    showStatus ("Cambio deshecho");
}

void Main::applyField (int field, const juce::String& value)
{
    if (field < 0 || field >= fieldCount)
        return;
    std::vector<Track*> targets;
    if ((settings.allMask >> field) & 1)
        targets = getTargetTracks();
    else if (auto* current = getCurrentTrack())
        targets.push_back (current);
    for (auto* track : targets)
    {
        track->data.sheet.fields[(size_t)field] = value;
        trackChanged (*track);
    }
    refreshPlayerCaption (targets);
    table.repaint();
    refreshHeaderAndFooter();
}

void Main::setCover (const CoverArt& cover)
{
    pushUndo();
    for (auto* track : getTargetTracks())
    {
        track->data.sheet.cover = cover;
        trackChanged (*track);
    }
    refreshList();
}

void Main::refreshHeaderAndFooter()
{
    const auto l = layoutMain (getWidth(), getHeight());
    repaint (l.header);
    repaint (l.footer);
    repaint (l.exampleName); // the example name shows the current sheet
    refreshButtons();
}

// The menu outlives this call, so the callback holds a SafePointer, which turns null if Main is
// destroyed first.
void Main::showMenuFor (juce::PopupMenu menu, juce::Component* target, void (Main::*handler) (int))
{
    juce::Component::SafePointer<Main> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target),
                        [self, handler] (int itemId)
                        {
                            if (self != nullptr)
                                (self.getComponent()->*handler) (itemId);
                        });
}

void Main::showStatus (const juce::String& text)
{
    statusText = text;
    statusExpiry = juce::Time::getMillisecondCounter() + (juce::uint32)statusMilliseconds;
    repaint (layoutMain (getWidth(), getHeight()).footer);
}

void Main::clearStatus()
{
    statusText = {};
    statusExpiry = 0;
    repaint (layoutMain (getWidth(), getHeight()).footer);
}

void Main::refreshList()
{
    syncTracks();
    // Only a track whose cover changed can need another thumbnail.
    for (const int id : std::exchange (thumbnailsToCheck, {}))
    {
        auto* track = findTrack (id);
        if (track == nullptr)
            continue;
        const auto key = coverThumbnailKey (track->data.sheet.cover);
        if (key != track->thumbnailKey)
        {
            // Damaged bytes give no thumbnail; while a background decode of the cover runs, it brings it.
            const auto* decoded = coverPictureNow (track->data.sheet.cover.data, false);
            track->thumbnail = decoded != nullptr ? decoded->thumbnail : juce::Image();
            track->thumbnailKey = key;
        }
    }
    table.updateContent();
    table.repaint();
    refreshSelectAllCheck();
    refreshInspectorHeader();
    refreshInspector();
    repaint();
}

void Main::refreshSelectAllCheck()
{
    syncTracks();
    selectAllCheck.ticked = !tracks.empty() && tally.marked() == (int)tracks.size();
    selectAllCheck.repaint();
}

} // namespace sx::ui
