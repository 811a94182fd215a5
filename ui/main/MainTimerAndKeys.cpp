#include "ui/main/Main.h"

#include "ui/main/MainLayout.h"
#include "ui/main/MainTexts.h"
#include "ui/player/Player.h"
#include "ui/tracks/TrackCells.h"

namespace sx::ui
{

namespace
{
    bool isOrLiesInside (const juce::Component* focused, const juce::Component& c)
    {
        return focused != nullptr && (focused == &c || c.isParentOf (focused));
    }

    // X11 reports Ctrl+S as 's' and Ctrl+Shift+S as 'S'; the shortcuts take either.
    int letterKey (const juce::KeyPress& key)
    {
        const int code = key.getKeyCode();
        return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    }
} // namespace

void Main::timerCallback()
{
    if (exporting)
        exportProgressBar.repaint();

    if (statusExpiry != 0 && juce::Time::getMillisecondCounter() > statusExpiry)
    {
        statusExpiry = 0; // the text stays in statusText; the footer falls back to its default line
        repaint (layoutMain (getWidth(), getHeight()).footer);
    }

    // The captions are also refreshed after every change of the list; this catches the rest every 2 s.
    static int refreshTick = 0;
    if (++refreshTick % 8 == 0)
        refreshButtons();
}

bool Main::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (cellEditor != nullptr && isOrLiesInside (focused, *cellEditor))
    {
        // The editor gets every key. Tab, which it leaves unused, ends the edit as Return does: moving on to
        // whatever button follows would let the next Return press it.
        if (key.getKeyCode() != juce::KeyPress::tabKey)
            return false;
        commitCellEdit (cellEditor.get(), cellEditorTrackId, fieldForColumn (cellEditorColumn));
        return true;
    }

    const auto modifiers = key.getModifiers();
    if (modifiers.isCtrlDown())
    {
        switch (letterKey (key))
        {
            case 'S':
                saveAll ({});
                return true;
            case 'Z':
                undo();
                return true;
            case 'O':
                chooseFilesToAdd();
                return true;
            case 'A':
                // Only from the table: in a text editor Ctrl+A selects its text.
                if (isOrLiesInside (focused, table))
                {
                    for (auto& track : tracks)
                    {
                        track->data.marked = true;
                        trackChanged (*track);
                    }
                    refreshList();
                    return true;
                }
                break;
            default:
                break;
        }
    }

    const bool anyModifier = modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown();
    if (key.getKeyCode() == juce::KeyPress::spaceKey && !anyModifier &&
        dynamic_cast<const juce::TextEditor*> (focused) == nullptr)
    {
        player->togglePlay();
        return true;
    }
    return false;
}

void Main::takeFocusLeftByEditor()
{
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr || !isShowing() ||
        isCurrentlyBlockedByAnotherModalComponent())
        return;
    // Only inside the active window: taking the focus would otherwise pull the window in front of another one.
    if (auto* peer = getPeer(); peer != nullptr && peer->isFocused())
        grabKeyboardFocus();
}

void Main::refreshButtons()
{
    syncTracks();
    const int unsaved = tally.unsaved(), marked = tally.marked();
    saveButton.setButtonText (saveButtonCaption (unsaved));
    saveButton.setEnabled (unsaved >= 1 && !saving);

    undoButton.setEnabled (!undoStack.empty());

    // Export targets: the marked tracks, else the selected one.
    const int targets = marked > 0 ? marked : (getCurrentTrack() != nullptr ? 1 : 0);
    exportButton.setButtonText (exportButtonCaption (targets));
    exportButton.setEnabled (targets > 0);
}

} // namespace sx::ui
