#include "ui/insp/FieldRow.h"

#include "ui/insp/InspRules.h"
#include "ui/look/Palette.h"
#include "ui/main/Main.h"
#include "ui/player/Player.h"

namespace sx::ui
{

void Main::refreshInspector()
{
    fillingInspector = true;
    syncTracks();
    auto* current = getCurrentTrack();
    // The targets are the marked tracks, whose values the tally knows however many they are; else the current one.
    const bool anyMarked = tally.marked() > 0;
    const std::vector<Track*> currentAlone (current != nullptr && !anyMarked ? 1 : 0, current);
    const bool anyTargets = anyMarked || current != nullptr;
    const auto shownValue = [&] (int field, bool applyToAll)
    {
        if (applyToAll && anyMarked)
            return ShownValue{tally.markedValue (field), !tally.markedAgree (field)};
        return shownFieldValue (field, applyToAll, currentAlone, current);
    };

    for (auto& row : fieldRows)
    {
        const bool applyToAll = ((settings.allMask >> row->fieldIndex) & 1) != 0;
        row->applyToAll.ticked = applyToAll;
        row->applyToAll.repaint();

        const auto shown = shownValue (row->fieldIndex, applyToAll);
        auto& editor = row->editor;
        // Set first, so the text put in below takes it too.
        editor.setColour (juce::TextEditor::textColourId, palette::editorText);
        // Leaves the caret and selection of a user typing the very same text alone.
        if (!(editor.hasKeyboardFocus (true) && editor.getText() == shown.text))
            editor.setText (shown.text, false);
        editor.setTextToShowWhenEmpty (shown.differs ? "(varios)" : "", palette::faintText);
        editor.setEnabled (anyTargets);
    }

    const auto cover = shownTargetCover (current);
    const bool hasBytes = cover.cover != nullptr && cover.cover->data.getSize() > 0;
    juce::Image image;
    if (hasBytes)
        if (const auto* decoded = coverPictureNow (cover.cover->data, true))
            image = decoded->preview;
    coverView.image = image;
    coverView.differs = cover.differs && !hasBytes;
    coverView.repaint();

    for (auto* button : {&chooseCoverButton, &cropButton, &coverSizeButton, &removeCoverButton})
        button->setEnabled (anyTargets);
    cropButton.setEnabled (anyTargets && image.isValid() && image.getWidth() != image.getHeight());

    fillingInspector = false;
    inspectorContent.repaint();
    refreshButtons();
}

ShownCover Main::shownTargetCover (Track* current)
{
    syncTracks();
    if (tally.marked() == 0)
        return current != nullptr ? shownCover ({current}, current) : ShownCover{};
    // The first marked track's cover, or the current one's when the marked covers differ.
    const bool differ = !tally.markedCoversAgree();
    const auto* shownTrack = differ && current != nullptr ? current : findTrack (tally.firstMarkedId());
    return {shownTrack != nullptr ? &shownTrack->data.sheet.cover : nullptr, differ};
}

void Main::refreshInspectorHeader()
{
    const auto* current = getCurrentTrack();
    // An id of 0 stands for no current track; the player is then left as it is.
    shownTrackId = current != nullptr ? current->id : 0;
    if (current == nullptr)
        return;
    player->load (formatManager, juce::File (current->data.path), playerTitle (current->data),
                  playerSubtitle (current->data));
}

void Main::refreshPlayerCaption (const std::vector<Track*>& edited)
{
    const auto& held = player->getLoadedFile().getFullPathName();
    if (held.isEmpty())
        return;
    for (const auto* track : edited)
        if (track->data.path == held) // the same file again: only the texts change, playback goes on
        {
            player->load (formatManager, player->getLoadedFile(), playerTitle (track->data),
                          playerSubtitle (track->data));
            return;
        }
}

} // namespace sx::ui
