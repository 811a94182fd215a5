/*
 * Drives the main view's track list: searching, selecting, removing and the menu of a track. Most
 * tests add tracks by made-up paths, change their sheets directly or through the commands, and
 * then compare the visible rows with the current track. The rules they hold to are that a
 * selection belongs to a track and not to a row number, that ids are not used again, and that
 * removing tracks empties the undo history. Questions to the user are answered by clicking the
 * real message box while messages are pumped.
 */
#include "platform/DesktopShell.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "ui/insp/FieldRow.h"
#include "ui/player/Player.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

// Stands in for the desktop and writes each request into one list, in order, so nothing opens on
// the machine running the tests. The calls that return a result report success.
struct RecordingShell final : sx::DesktopShell
{
    void revealFile (const juce::File& file) override { calls.add ("reveal " + file.getFullPathName()); }
    bool openFolder (const juce::File& folder) override
    {
        // The comma runs the add first and then gives true as the result.
        return calls.add ("folder " + folder.getFullPathName()), true;
    }
    bool openDocument (const juce::File& doc) override { return calls.add ("doc " + doc.getFullPathName()), true; }
    bool openUrl (const juce::URL& url) override { return calls.add ("url " + url.toString (false)), true; }
    juce::StringArray calls;
};

// The text is set without a change notification and the filter is then run directly, so the result
// is there on return and no message needs pumping.
void search (MainFixture& m, const juce::String& query)
{
    m.access.searchBox().setText (query, false);
    m.main.applySearchFilter();
}

// Names in row order after filtering, so one text checks both which tracks are shown and their
// order.
juce::String visibleNames (MainFixture& m)
{
    juce::StringArray names;
    for (auto* track : m.access.visibleTracks())
        names.add (juce::File (track->data.path).getFileName());
    return names.joinIntoString ("|");
}

// Null when nothing is modal and also when the modal component is not an alert, so it can be used
// as a wait condition.
juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// Waits for the removal question, clicks the button with the given caption and returns once the
// box has gone. A caption that matches no button clicks nothing.
void answer (const juce::String& caption)
{
    // A failure here leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE (sxtest::pumpUntil ([] { return openAlert() != nullptr; }));
    auto* alert = openAlert();
    EXPECT_EQ (alert->getName(), juce::String ("Quitar de la lista"));
    // triggerClick acts later, through the message loop, so the alert is not closed while its
    // children are being walked.
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == caption)
            button->triggerClick();
    sxtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
    // Some more pumping after the box has gone, so that work set off by the answer is done before
    // the caller checks the list.
    sxtest::pumpFor (30);
}

TEST (MainTracks, TheSearchLooksAtTheFileNameTitleArtistAndAlbum)
{
    MainFixture m;
    m.addTracks ({"/m/uno.wav", "/m/dos.mp3", "/m/tres.flac", "/m/canción.wav"});
    m.track (1).data.sheet.fields[sx::Album] = "Noche Azul";
    m.track (2).data.sheet.fields[sx::Producer] = "azul"; // other fields are not searched
    m.track (2).data.sheet.fields[sx::Artist] = "Tres Hermanos";
    // "wav" matches through the file name's extension, and blanks around a query are cut off, so
    // one made only of blanks shows everything. Case is ignored for accented letters too, as "
    // CANCIÓN " shows.
    const struct
    {
        const char* query;
        const char* visible;
    } cases[] = {
        {"wav", "uno.wav|canción.wav"},
        {"   ", "uno.wav|dos.mp3|tres.flac|canción.wav"},
        {"AZUL", "dos.mp3"},
        {"hermanos", "tres.flac"},
        {"cancion", ""}, // accents are not folded
        {" CANCIÓN ", "canción.wav"},
    };
    for (const auto& c : cases)
    {
        search (m, juce::String::fromUTF8 (c.query));
        EXPECT_EQ (visibleNames (m), juce::String::fromUTF8 (c.visible)) << c.query;
    }
}

// The search keeps each track's folded texts and the last query's finds: edits, undo and removals made through the
// commands must reach them.
TEST (MainTracks, TheSearchFollowsEditsUndoAndRemovals)
{
    MainFixture m;
    m.addTracks ({"/m/uno.wav", "/m/dos.wav", "/m/tres.wav"});
    // The id is kept because it stays with the track, while its index can change.
    const int dos = m.track (1).id;
    m.main.selectRow (1);
    m.main.setField (sx::Title, "Noche");
    // The queries follow one another without clearing the box. "noches" narrows "NOCHE" and must
    // lose its only find, while "o" is not a continuation and has to bring back uno.wav, which the
    // query before had left out.
    const struct
    {
        const char* query;
        const char* visible;
    } typed[] = {{"t", "tres.wav"}, {"NOCHE", "dos.wav"}, {"noches", ""}, {"o", "uno.wav|dos.wav"}};
    for (const auto& c : typed)
    {
        search (m, c.query);
        EXPECT_EQ (visibleNames (m), c.visible) << c.query;
    }

    // The filter is cleared first, so that row 0 is uno.wav again when it is selected for editing.
    search (m, "");
    m.main.selectRow (0);
    m.main.setField (sx::Title, "Tarde");
    m.main.setField (sx::Title, "Uno");
    // The title went from "Tarde" to "Uno", so a text kept from the first edit would wrongly match
    // here.
    search (m, "tar");
    EXPECT_EQ (visibleNames (m), "");
    m.main.undo(); // brings "Tarde" back to a track the last query did not find, before a keystroke that narrows it
    search (m, "tard");
    EXPECT_EQ (visibleNames (m), "uno.wav");

    search (m, "");
    // dos.wav also contains an "o", so it would show up below if its kept text outlived the track.
    m.main.removeTracksNow ({dos});
    search (m, "o");
    EXPECT_EQ (visibleNames (m), "uno.wav");
}

TEST (MainTracks, TheSelectionFollowsItsTrackThroughTheFilter)
{
    MainFixture m;
    m.addTracks ({"/m/x1.flac", "/m/y.flac", "/m/x2.flac"});
    m.main.selectRow (2);
    search (m, "x");
    EXPECT_EQ (m.main.getCurrentTrack(), &m.track (2)); // still selected, now on row 1
    EXPECT_EQ (m.access.table().getSelectedRow(), 1);
    // Only y.flac is left and the selected x2.flac is hidden, so the selection falls to the first
    // visible row.
    search (m, "y");
    EXPECT_EQ (m.main.getCurrentTrack(), &m.track (1)); // filtered out: row 0
    // With no rows left there is nothing to fall back on, so the selection becomes empty.
    search (m, "zzz");
    EXPECT_EQ (m.access.table().getNumSelectedRows(), 0);
}

// The selected row number stays 0 while the track behind it changes, so a refresh that depended on
// the row number changing would leave the old track on show.
TEST (MainTracks, WhenTheSelectedRowNowHoldsAnotherTrackThePlayerAndInspectorShowThatOne)
{
    MainFixture m;
    m.addTracks ({"/m/uno.wav", "/m/dos.wav", "/m/tres.wav"});
    m.track (0).data.sheet.fields[sx::Title] = "Uno";
    m.track (1).data.sheet.fields[sx::Title] = "Dos";
    m.track (2).data.sheet.fields[sx::Title] = "Tres";
    ASSERT_EQ (m.access.table().getSelectedRow(), 0);
    // Gives the title only when the player and the inspector agree. Otherwise the player's title
    // comes back with "player " in front, so the comparison fails and shows what it held.
    const auto shown = [&]
    {
        const auto title = m.access.fieldRows()[sx::Title]->editor.getText();
        return m.access.player()->getTitle() == title ? title : "player " + m.access.player()->getTitle();
    };

    search (m, "dos"); // the selected track is filtered out and row 0, still selected, holds another
    EXPECT_EQ (m.main.getCurrentTrack(), &m.track (1));
    EXPECT_EQ (shown(), "Dos");

    search (m, "");
    m.main.selectRow (0);
    EXPECT_EQ (shown(), "Uno");
    m.main.removeTracksNow ({m.track (0).id}); // the selected track goes and row 0 holds the next
    EXPECT_EQ (m.main.getCurrentTrack(), &m.track (0));
    EXPECT_EQ (shown(), "Dos");
}

// Only b has unsaved changes, yet the question covers the whole request: cancelling keeps a as
// well, and accepting removes both.
TEST (MainTracks, RemovingAsksOnceForUnsavedTracksAndEmptiesTheUndoHistory)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
    m.main.selectRow (1);
    m.main.setField (sx::Comment, "cambio"); // b changes
    ASSERT_TRUE (m.track (1).data.hasUnsavedChanges());
    const std::vector<int> ids{m.track (0).id, m.track (1).id};

    m.main.removeTracks (ids);
    answer ("Cancelar");
    EXPECT_EQ (m.access.tracks().size(), 3u);
    // Cancelling must leave the edit undoable; the history is dropped only once tracks really go.
    EXPECT_EQ (m.access.undoStack().size(), 1u);

    m.main.removeTracks (ids);
    answer ("Quitar");
    ASSERT_EQ (m.access.tracks().size(), 1u);
    EXPECT_EQ (m.track (0).data.path, juce::String ("/m/c.wav"));
    EXPECT_TRUE (m.access.undoStack().empty());
    EXPECT_EQ (m.main.getCurrentTrack(), &m.track (0)); // the selected track went: row 0
    // With the history empty, undo changes nothing and says so in the status text.
    m.main.undo();
    EXPECT_EQ (m.access.statusText(), juce::String ("Nada que deshacer"));

    // Unchanged tracks go at once; a removed id never comes back.
    m.main.removeTracks ({m.track (0).id, 999});
    // The unknown id 999 is passed over and does not stop the valid one from being removed.
    EXPECT_TRUE (m.access.tracks().empty());
    EXPECT_FALSE (m.access.selectAllCheck().ticked);
    m.addTracks ({"/m/d.wav"});
    // Ids 1 to 3 were given out before, so the next is 4 even though the list was empty.
    EXPECT_EQ (m.track (0).id, 4);
}

TEST (MainTracks, RemovingAnotherTrackKeepsTheSelectedOne)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
    m.main.selectRow (2);
    // The address is kept for comparing, as the index of this track drops from 2 to 1 when the
    // first one goes.
    auto* selected = &m.track (2);
    m.main.removeTracksNow ({m.track (0).id});
    EXPECT_EQ (m.main.getCurrentTrack(), selected);
    EXPECT_EQ (m.access.table().getSelectedRow(), 1);
}

// Writes each entry as id, an "(off)" mark when disabled, and text. The id is included because it
// is the number that handleTrackMenu acts on.
juce::String menuItems (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (juce::String (item.itemID) + (item.isEnabled ? " " : " (off) ") + item.text);
    }
    return items.joinIntoString ("|");
}

TEST (MainTracks, TheTrackMenuEnablesWhatApplies)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav"});
    // Nothing is marked and the sheet equals the file's, so removing the marked tracks and going
    // back to the file are both disabled.
    EXPECT_EQ (menuItems (m.main.buildTrackMenu (m.track (0))),
               juce::String::fromUTF8 ("1 Quitar de la lista|5 (off) Quitar todos los marcados de la lista|"
                                       "2 Mostrar en la carpeta|3 (off) Volver a como está en el archivo|"
                                       "4 Analizar de nuevo"));
    m.track (1).data.marked = true; // marked elsewhere in the list counts
    // The sheet now differs from the one read from the file, which is what enables entry 3.
    m.track (0).data.sheet.fields[sx::Comment] = "x";
    EXPECT_EQ (menuItems (m.main.buildTrackMenu (m.track (0))),
               juce::String::fromUTF8 ("1 Quitar de la lista|5 Quitar todos los marcados de la lista|"
                                       "2 Mostrar en la carpeta|3 Volver a como está en el archivo|"
                                       "4 Analizar de nuevo"));
}

TEST (MainTracks, TrackMenuResults)
{
    MainFixture m;
    RecordingShell shell;
    // The recorder takes over for this scope only. It is declared before the replacement and so
    // outlives it.
    sx::DesktopShell::ScopedReplacement replaced (shell);
    m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
    auto& a = m.track (0);
    a.data.fileSheet.fields[sx::Title] = "Del archivo";
    a.data.sheet.fields[sx::Title] = "Editado";

    m.main.handleTrackMenu (a.id, 2);
    EXPECT_EQ (shell.calls.joinIntoString ("|"), juce::String ("reveal /m/a.wav"));

    m.main.handleTrackMenu (a.id, 3); // back to the file's sheet, undoable
    EXPECT_EQ (a.data.sheet.fields[sx::Title], juce::String ("Del archivo"));
    m.main.undo();
    EXPECT_EQ (a.data.sheet.fields[sx::Title], juce::String ("Editado"));

    m.main.handleTrackMenu (a.id, 4); // analyse again: queued, no undo step
    EXPECT_TRUE (a.data.analysis.analysing);
    // JUCE gives 0 when a menu is closed without a choice, so that result must do nothing.
    m.main.handleTrackMenu (a.id, 0);
    EXPECT_TRUE (m.access.undoStack().empty());

    // Every marked track goes, also the hidden ones.
    m.track (1).data.marked = true;
    m.track (2).data.marked = true;
    // The filter hides b and c while leaving them marked; entry 5 has to work from the full list,
    // not from the visible rows.
    search (m, "a.wav");
    m.main.handleTrackMenu (a.id, 5);
    ASSERT_EQ (m.access.tracks().size(), 1u);
    // a has an unsaved edit but is not marked, so it stays, and no question comes up because b and
    // c are unchanged.
    EXPECT_EQ (&m.track (0), &a);

    // A menu's result can arrive after its track has been removed, so the track is looked up by id
    // and an unknown id is ignored.
    m.main.handleTrackMenu (12345, 1); // gone: nothing
    EXPECT_EQ (m.access.tracks().size(), 1u);
}

} // namespace
