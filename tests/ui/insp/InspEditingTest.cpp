/*
 * Follows the inspector both ways: what typing, genre choices and numbering write to the tracks
 * and the undo stack, and what a refresh shows in the rows, cover, buttons and player. A row with
 * its apply-to-all bit set works on the marked tracks, a row without it on the selected track
 * alone. Scenarios that type run inside withKeyboardFocus, which may repeat them on a fresh view,
 * so they keep no state outside the lambda and return as soon as focus() fails. Tests that write
 * track data directly must refresh before they read the inspector.
 */
#include "InspHarness.h"

#include "ui/main/Main.h"
#include "ui/player/Player.h"

namespace
{

using sx::ui::FieldRow;
using sxtest::Inspector;

TEST (InspectorEditing, OneUndoSnapshotPerEditingPass)
{
    sxtest::withKeyboardFocus (
        [] (Inspector& t)
        {
            auto& track = t.add ("uno");
            t.select (0);
            if (!t.focus (sx::Title))
                return;

            t.type (sx::Title, "abc");
            // Three keystrokes make one step: the snapshot is taken once for the pass, not for
            // each change.
            EXPECT_EQ (t.a.undoStack().size(), 1u);
            EXPECT_EQ (track.data.sheet.fields[sx::Title], "unoabc");
            EXPECT_TRUE (t.row (sx::Title).isEditing());

            t.press (sx::Title, juce::KeyPress::returnKey); // ends the pass
            EXPECT_FALSE (t.row (sx::Title).isEditing());
            if (!t.focus (sx::Title))
                return;
            t.type (sx::Title, "d");
            // Return ended the first pass, so a single further letter opens a second one with its
            // own snapshot.
            EXPECT_EQ (t.a.undoStack().size(), 2u);
            EXPECT_EQ (track.data.sheet.fields[sx::Title], "unoabcd");
        });
}

TEST (InspectorEditing, OnlyTypingIntoTheFocusedEditorCounts)
{
    sxtest::withKeyboardFocus (
        [] (Inspector& t)
        {
            auto& track = t.add ("uno");
            t.select (0);

            // Text put into an editor without the focus: not an edit.
            t.row (sx::Artist).editor.insertTextAtCaret ("Ana");
            // Pumping gives the editor's change message time to arrive, so the empty stack below
            // means that it was ignored, not that it is still waiting.
            sxtest::pumpFor (30);
            EXPECT_TRUE (t.a.undoStack().empty());
            EXPECT_EQ (track.data.sheet.fields[sx::Artist], "");

            if (!t.focus (sx::Artist))
                return;
            // A refresh and a chosen genre write editors without notifications, focused or not.
            t.main.refreshInspector();
            t.main.handleGenreMenu (4);
            sxtest::pumpFor (30);
            EXPECT_EQ (t.a.undoStack().size(), 1u); // the genre's own snapshot
            EXPECT_EQ (track.data.sheet.fields[sx::Artist], "");
            EXPECT_EQ (track.data.sheet.fields[sx::Genre], "Trap");
            EXPECT_EQ (t.row (sx::Genre).editor.getText(), "Trap");
            EXPECT_FALSE (t.row (sx::Artist).isEditing());

            // The same goes for a change made while the inspector fills itself.
            t.a.fillingInspector() = true;
            // type() pumps the messages itself, so the change is delivered while the flag is still
            // set. Clearing the flag any earlier would turn this into an ordinary edit.
            t.type (sx::Artist, "x");
            t.a.fillingInspector() = false;
            EXPECT_EQ (t.a.undoStack().size(), 1u);
            EXPECT_EQ (track.data.sheet.fields[sx::Artist], "");
        });
}

TEST (InspectorEditing, TrackNumberKeepsDigitsAndEscapeShowsTheStoredValue)
{
    sxtest::withKeyboardFocus (
        [] (Inspector& t)
        {
            auto& track = t.add ("uno");
            t.select (0);
            if (!t.focus (sx::TrackNumber))
                return;

            t.type (sx::TrackNumber, " 7/12 ");
            // Everything but digits is dropped and the rest is joined: " 7/12 " is stored as 712,
            // not as track 7 of 12.
            EXPECT_EQ (track.data.sheet.fields[sx::TrackNumber], "712");
            EXPECT_EQ (t.row (sx::TrackNumber).editor.getText(), " 7/12 "); // kept until the next refresh

            t.press (sx::TrackNumber, juce::KeyPress::escapeKey);
            EXPECT_EQ (track.data.sheet.fields[sx::TrackNumber], "712"); // Escape undoes nothing
            // Escape writes the stored value back into the editor, so the blanks and the slash go,
            // and then gives up the focus.
            EXPECT_EQ (t.row (sx::TrackNumber).editor.getText(), "712");
            EXPECT_FALSE (t.row (sx::TrackNumber).editor.hasKeyboardFocus (true));
            EXPECT_EQ (t.a.undoStack().size(), 1u);
        });
}

TEST (InspectorEditing, ARowWithoutApplyToAllEditsOnlyTheSelectedTrack)
{
    sxtest::withKeyboardFocus (
        [] (Inspector& t)
        {
            auto& first = t.add ("uno");
            auto& second = t.add ("dos");
            t.add ("tres", false);

            // Marked tracks but no row selected: the Title row (bit clear) is empty and enabled; typing changes
            // nothing.
            t.main.refreshInspector();
            EXPECT_TRUE (t.row (sx::Title).editor.isEnabled());
            EXPECT_EQ (t.row (sx::Title).editor.getText(), "");
            if (!t.focus (sx::Title))
                return;
            t.type (sx::Title, "x");
            // The pass takes its snapshot even though the edit has no target, so the stack grows
            // while both titles stay as they were.
            EXPECT_EQ (t.a.undoStack().size(), 1u);
            EXPECT_EQ (first.data.sheet.fields[sx::Title], "uno");
            EXPECT_EQ (second.data.sheet.fields[sx::Title], "dos");

            // An apply-to-all row reaches every marked track.
            t.press (sx::Title, juce::KeyPress::returnKey);
            // The Return above closed the Title pass; typing here starts a new one in another row.
            if (!t.focus (sx::Artist))
                return;
            t.type (sx::Artist, "Ana");
            EXPECT_EQ (first.data.sheet.fields[sx::Artist], "Ana");
            EXPECT_EQ (second.data.sheet.fields[sx::Artist], "Ana");
            // The third track is listed but not marked, so the edit passes it by.
            EXPECT_EQ (t.a.tracks()[2]->data.sheet.fields[sx::Artist], "");
        });
}

TEST (InspectorEditing, NumberingCountsEveryMarkedTrackInListOrder)
{
    Inspector t;
    auto& a = t.add ("a");
    auto& skipped = t.add ("b", false);
    // This track is in the list but has no table row, as when a search filters it out. It must
    // still be counted.
    auto& hidden = t.add ("c", true, true);
    auto& d = t.add ("d");
    skipped.data.sheet.fields[sx::TrackNumber] = "9";
    // The table shows a, b and d, so row 1 is the unmarked b. Numbering goes by the marks and
    // ignores the selection.
    t.select (1);

    t.main.numberTracks();
    EXPECT_EQ (a.data.sheet.fields[sx::TrackNumber], "1");
    // The list order is a, b, c, d. Skipping b leaves no gap: a gets 1, c gets 2 and d gets 3.
    EXPECT_EQ (hidden.data.sheet.fields[sx::TrackNumber], "2");
    EXPECT_EQ (d.data.sheet.fields[sx::TrackNumber], "3");
    EXPECT_EQ (skipped.data.sheet.fields[sx::TrackNumber], "9");
    for (auto* track : {&a, &hidden, &d})
        EXPECT_EQ (track->data.sheet.trackTotal, 3);
    // The total counts the marked tracks, 3 of the 4 listed, and an unmarked track keeps its own
    // number and total.
    EXPECT_EQ (skipped.data.sheet.trackTotal, 0);
    // All three tracks are numbered in a single undo step.
    EXPECT_EQ (t.a.undoStack().size(), 1u);
    EXPECT_EQ (t.a.statusText(), "Pistas numeradas del 1 al 3");

    // Nothing marked: only the hint, even with a selected row.
    for (auto& track : t.a.tracks())
        track->data.marked = false;
    // The menu command ends up in the same numbering, which must stop before it takes a snapshot.
    t.main.runCommand (1);
    EXPECT_EQ (t.a.statusText(), "Marca los temas que quieres numerar");
    EXPECT_EQ (t.a.undoStack().size(), 1u);
    EXPECT_EQ (skipped.data.sheet.fields[sx::TrackNumber], "9");
}

TEST (InspectorEditing, GenreChoices)
{
    Inspector t;
    auto& track = t.add ("uno");
    t.select (0);

    t.main.handleGenreMenu (0); // dismissed
    EXPECT_TRUE (t.a.undoStack().empty());

    const std::pair<int, const char*> choices[] = {{1, "Reggaetón"}, {8, "R&B"}, {16, "Electrónica"}, {20, "Balada"}};
    for (const auto& [id, genre] : choices)
    {
        t.main.handleGenreMenu (id);
        // The names hold accented letters, and a juce::String built from a plain char pointer
        // expects ASCII, hence fromUTF8.
        EXPECT_EQ (track.data.sheet.fields[sx::Genre], juce::String::fromUTF8 (genre));
    }
    // Each choice is a step of its own, unlike letters typed in one pass; the dismissed menu added
    // none.
    EXPECT_EQ (t.a.undoStack().size(), 4u);
    // The filling flag must be down again afterwards, or later typing would be ignored.
    EXPECT_FALSE (t.a.fillingInspector());
}

TEST (InspectorRefresh, SeveralTargetsShowTheirCommonValueOrVarios)
{
    Inspector t;
    auto& first = t.add ("uno");
    auto& second = t.add ("dos");
    first.data.sheet.fields[sx::Artist] = "Ana";
    second.data.sheet.fields[sx::Artist] = "Bea";
    t.select (1);
    auto& artist = t.row (sx::Artist).editor;
    // Ana and Bea differ, so the editor stays empty and "(varios)" is only its placeholder. It can
    // therefore never be taken for a value and stored.
    EXPECT_EQ (artist.getText(), "");
    EXPECT_EQ (artist.getTextToShowWhenEmpty(), "(varios)");
    EXPECT_EQ (artist.findColour (juce::TextEditor::textColourId), juce::Colour (0xffececf2));

    second.data.sheet.fields[sx::Artist] = "Ana";
    // The artist was written straight into the data, so the view has to be told before it is
    // refreshed.
    t.main.trackChanged (second);
    t.main.refreshInspector();
    EXPECT_EQ (artist.getText(), "Ana");
    EXPECT_EQ (artist.getTextToShowWhenEmpty(), "");

    // The box cleared: the selected track alone, or nothing without a selection.
    second.data.sheet.fields[sx::Artist] = "Bea";
    t.main.trackChanged (second);
    // A field's index is also its bit in the mask. Only the Artist bit is cleared here, so the
    // other rows keep their reach.
    t.a.settings().allMask &= ~(1 << sx::Artist);
    t.main.refreshInspector();
    EXPECT_FALSE (t.row (sx::Artist).applyToAll.ticked);
    // Row 1 is the second track. Its own value shows now, although the first track is still marked
    // and holds Ana.
    EXPECT_EQ (artist.getText(), "Bea");
    t.a.table().deselectAllRows();
    t.main.refreshInspector();
    EXPECT_EQ (artist.getText(), "");
    // The row has no value to show but stays enabled, because there are still marked tracks.
    EXPECT_TRUE (artist.isEnabled());
    EXPECT_EQ (t.row (sx::Title).editor.getText(), "");
}

TEST (InspectorRefresh, NothingMarkedOrSelectedDisablesEverything)
{
    Inspector t;
    t.add ("uno", false);
    t.main.refreshInspector();
    for (auto& row : t.a.fieldRows())
    {
        EXPECT_EQ (row->editor.getText(), "") << row->fieldIndex;
        EXPECT_FALSE (row->editor.isEnabled()) << row->fieldIndex;
    }
    for (auto* button : {&t.a.chooseCoverButton(), &t.a.cropButton(), &t.a.coverSizeButton(), &t.a.removeCoverButton()})
        EXPECT_FALSE (button->isEnabled());

    // Selecting the track is enough to make it a target; it does not have to be marked.
    t.select (0);
    EXPECT_EQ (t.row (sx::Title).editor.getText(), "uno");
    EXPECT_TRUE (t.row (sx::Title).editor.isEnabled());
    // Removing a cover is offered as soon as there is a target, even if that track has no cover.
    EXPECT_TRUE (t.a.removeCoverButton().isEnabled());
    EXPECT_FALSE (t.a.cropButton().isEnabled()); // no cover
}

TEST (InspectorRefresh, TypingSurvivesARefreshWithTheSameText)
{
    sxtest::withKeyboardFocus (
        [] (Inspector& t)
        {
            t.add ("uno");
            t.select (0);
            if (!t.focus (sx::Title))
                return;
            auto& editor = t.row (sx::Title).editor;
            editor.setHighlightedRegion ({1, 3});
            t.main.refreshInspector();
            // Setting the text again would lose the selection, so a refresh has to leave an editor
            // alone when its text already matches.
            EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (1, 3));

            t.a.tracks()[0]->data.sheet.fields[sx::Title] = "otro";
            t.main.refreshInspector();
            // Focus does not protect the old text: a stored value that differs is shown at once.
            EXPECT_EQ (editor.getText(), "otro");
        });
}

TEST (InspectorRefresh, CoverOfTheTargetsOrOfTheSelectedTrack)
{
    Inspector t;
    auto& first = t.add ("uno");
    auto& second = t.add ("dos");
    auto& selected = t.add ("tres", false);
    first.data.sheet.cover = sxtest::pngCover (100, 50);
    second.data.sheet.cover = sxtest::pngCover (60, 60);
    t.main.refreshList();
    auto& view = t.a.coverView();
    EXPECT_EQ (view.image.getWidth(), 472); // differing covers, no selection: the first target's
    // The preview is scaled to fit 472, so 100 x 50 becomes 472 x 236.
    EXPECT_EQ (view.image.getHeight(), 236);
    EXPECT_FALSE (view.differs);
    EXPECT_TRUE (t.a.cropButton().isEnabled()); // the shown image is not square

    selected.data.sheet.cover = sxtest::pngCover (80, 80);
    t.select (2);
    // The selected track is unmarked, yet its cover wins over those of the marked ones: 80 x 80
    // fills the full 472 x 472.
    EXPECT_EQ (view.image.getHeight(), 472); // the selected track's
    EXPECT_FALSE (view.differs);

    selected.data.sheet.cover = {};
    t.main.refreshInspector();
    // A selected track without a cover does not fall back to the first target's picture; the view
    // stays empty and reports that the covers differ.
    EXPECT_FALSE (view.image.isValid());
    EXPECT_TRUE (view.differs); // "Portadas distintas" only when nothing can be shown

    // With nothing marked, the selected track is the only target, so each cover below is judged
    // alone.
    for (auto& track : t.a.tracks())
        track->data.marked = false;
    // The button goes by the scaled size, so a picture 5 pixels off square can pass as square
    // while one that is 1 pixel off does not.
    const std::pair<sx::CoverArt, bool> crops[] = {
        {sxtest::pngCover (3000, 3005), false}, // 472 x 472 once scaled
        {sxtest::pngCover (3000, 2999), true},  // 472 x 471
        {sxtest::jpegCover (3000, 2999), true}, // decoded smaller, measured on the full picture
        {sxtest::pngCover (40, 40), false},
    };
    for (const auto& [cover, enabled] : crops)
    {
        selected.data.sheet.cover = cover;
        t.main.refreshInspector();
        EXPECT_EQ (t.a.cropButton().isEnabled(), enabled);
    }
}

TEST (InspectorRefresh, TheSelectedTrackGoesToThePlayerWithItsCaption)
{
    Inspector t;
    auto& track = t.add ("");
    track.data.path = "/music/01 Intro.final.wav";
    track.data.sheet.fields[sx::Artist] = "Ana";
    track.data.info = {"WAV", 44100.0, 24, 2, 0, 205.0};
    t.select (0);
    t.main.refreshInspectorHeader();
    auto& player = *t.a.player();
    EXPECT_EQ (player.getLoadedFile().getFullPathName(), "/music/01 Intro.final.wav");
    // With an empty title the caption falls back to the file name, cut at the last dot only, so
    // "01 Intro.final.wav" keeps its ".final".
    EXPECT_EQ (player.getTitle(), "01 Intro.final");
    // The 205 seconds are 3 minutes and 25 seconds, shown as 03:25, and 44100 Hz is shown as 44.1
    // kHz.
    EXPECT_EQ (player.getSubtitle(), juce::String::fromUTF8 ("Ana · 03:25 · WAV 24-bit 44.1 kHz"));

    // Without a current track the player keeps what it has.
    t.a.table().deselectAllRows();
    // Losing the selection must not unload the player, which goes on with the track it holds.
    t.main.refreshList();
    EXPECT_EQ (player.getTitle(), "01 Intro.final");
}

TEST (InspectorRefresh, ThePlayersCaptionFollowsAnEditOfTheTrackItHolds)
{
    sxtest::withKeyboardFocus (
        [] (Inspector& t)
        {
            auto& held = t.add ("Luz");
            t.add ("Mar");
            held.data.info = {"WAV", 48000.0, 16, 2, 0, 65.0};
            t.select (0);
            // Hands the selected track to the player, which needs to hold it before the edits
            // below can change its caption.
            t.main.refreshInspectorHeader();
            auto& player = *t.a.player();
            ASSERT_EQ (player.getTitle(), "Luz");

            if (!t.focus (sx::Title))
                return;
            t.type (sx::Title, "es");
            // The caption changes with the typing itself; nothing refreshes the header in between.
            EXPECT_EQ (player.getTitle(), "Luzes");

            // Also when it is no longer the selected track, as long as the edit reaches it.
            t.a.table().deselectAllRows();
            t.main.refreshInspector();
            if (!t.focus (sx::Artist)) // its apply-to-all box is ticked: the edit goes to both marked tracks
                return;
            t.type (sx::Artist, "Ana");
            // The player still holds the first file: the edit renews the caption without loading
            // anything else.
            EXPECT_EQ (player.getLoadedFile().getFullPathName(), held.data.path);
            // 65 seconds give 01:05, and a whole number of kilohertz is written without decimals.
            EXPECT_EQ (player.getSubtitle(), juce::String::fromUTF8 ("Ana · 01:05 · WAV 16-bit 48 kHz"));
        });
}

} // namespace
