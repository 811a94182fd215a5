/*
 * Checks what the track table shows and how it reacts to clicks, keys, in-cell editing and
 * scrolling. The text functions are tested directly on bare track data; the rest calls the main
 * view's table callbacks by hand and reads the result through the fixture. Editing is the delicate
 * part: an editor closes through a posted message, not within the call that ends the edit, so the
 * tests pump the message loop before they expect it gone.
 */
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "ui/tracks/TrackCells.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

// The rest of the data keeps its defaults. Paths go through fromUTF8 because the plain
// juce::String constructor expects ASCII and some of these have accents.
sx::TrackData trackAt (const char* path)
{
    sx::TrackData data;
    data.path = juce::String::fromUTF8 (path);
    return data;
}

TEST (TrackCells, TitleLineAndFileLine)
{
    const struct
    {
        const char* title;
        const char* featuring;
        const char* expected;
    } cases[] = {
        {"Luna", "", "Luna"},
        {"Luna", "Sol", "Luna (feat. Sol)"},
        {"", "Sol", "mi.tema"}, // the file name without its extension, no featuring
        {"", "", "mi.tema"},
    };
    for (const auto& c : cases)
    {
        auto data = trackAt ("/música/mi.tema.wav");
        data.sheet.fields[sx::Title] = juce::String::fromUTF8 (c.title);
        data.sheet.fields[sx::Featuring] = juce::String::fromUTF8 (c.featuring);
        EXPECT_EQ (sx::ui::titleLine (data), juce::String::fromUTF8 (c.expected));
        EXPECT_EQ (sx::ui::fileLine (data), juce::String ("mi.tema.wav"));
    }
    EXPECT_EQ (sx::ui::fileLine (trackAt ("/a\\b/c.wav")), juce::String ("c.wav")); // a backslash is a name character
}

TEST (TrackCells, FieldColumnsAndTheirDash)
{
    auto data = trackAt ("/m/a.wav");
    const juce::String dash = juce::String::fromUTF8 ("—");
    for (int column : {2, 5, 6, 7, 8, 9})
        EXPECT_EQ (sx::ui::fieldCellText (data, column), dash) << column;
    data.sheet.fields[sx::TrackNumber] = "3/12";
    data.sheet.fields[sx::Artist] = "Ana";
    data.sheet.fields[sx::Album] = "Disco";
    data.sheet.fields[sx::Date] = "2024";
    data.sheet.fields[sx::Bpm] = juce::String::fromUTF8 ("rápido"); // shown as stored
    data.sheet.fields[sx::InitialKey] = "F#m";
    // Same order as the columns in the loop below. The tempo passes through even though it is not
    // a number, while the key is rewritten from F#m to F# min.
    const char* expected[] = {"3/12", "Ana", "Disco", "2024", "rápido", "F# min"};
    int i = 0;
    for (int column : {2, 5, 6, 7, 8, 9})
        EXPECT_EQ (sx::ui::fieldCellText (data, column), juce::String::fromUTF8 (expected[i++])) << column;
    EXPECT_EQ (sx::ui::fieldForColumn (4), (int)sx::Title);
    EXPECT_EQ (sx::ui::fieldForColumn (9), (int)sx::InitialKey);
    EXPECT_EQ (sx::ui::fieldForColumn (3), -1);
    EXPECT_EQ (sx::ui::fieldForColumn (10), -1);
}

TEST (TrackCells, LoudnessAndSaveState)
{
    // A running analysis wins over a valid old value, and a failed one gives the dash. The floor
    // is tested before rounding: -90.0 is a dash, but -89.96 lies above it and prints as -90.0.
    const struct
    {
        bool ok, analysing;
        float lufs;
        const char* expected;
    } loudness[] = {
        {true, false, -14.24f, "-14.2"}, {true, true, -14.2f, "…"},       {false, false, -14.2f, "—"},
        {true, false, -90.0f, "—"},      {true, false, -89.96f, "-90.0"},
    };
    for (const auto& c : loudness)
    {
        auto data = trackAt ("/m/a.wav");
        data.analysis.ok = c.ok;
        data.analysis.analysing = c.analysing;
        data.analysis.lufsIntegrated = c.lufs;
        EXPECT_EQ (sx::ui::loudnessText (data), juce::String::fromUTF8 (c.expected)) << c.lufs;
    }

    // The states have a priority: an unreadable file is an error even when edited, an edit
    // outranks the rest, and then the file's own sheet decides. A track total of 12 alone does not
    // count as a sheet; a title does.
    const struct
    {
        bool readOk;
        bool edited;
        bool fileHasTitle;
        int total;
        const char* label;
        juce::uint32 colour;
    } states[] = {
        {false, true, false, 0, "Error", 0xffe5484d},      {true, true, false, 0, "Sin guardar", 0xffd6b44a},
        {true, false, false, 12, "Sin ficha", 0xff5a5a66}, {true, false, true, 0, "Guardado", 0xff3fb27f},
        {false, false, false, 0, "Error", 0xffe5484d},
    };
    for (const auto& c : states)
    {
        auto data = trackAt ("/m/a.wav");
        data.readOk = c.readOk;
        data.fileSheet.trackTotal = c.total;
        if (c.fileHasTitle)
            data.fileSheet.fields[sx::Title] = "T";
        data.sheet = data.fileSheet;
        if (c.edited)
            data.sheet.fields[sx::Comment] = "nuevo";
        const auto state = sx::ui::saveState (data);
        EXPECT_EQ (state.label, juce::String (c.label));
        EXPECT_EQ (state.colour.getARGB(), c.colour) << c.label;
    }
}

// Builds the event by hand, at position zero, as one click without dragging, so the callbacks can
// be called with chosen buttons and no real mouse.
juce::MouseEvent clickOn (juce::Component& c, juce::ModifierKeys mods)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), {}, juce::Time(), 1, false);
}

TEST (MainTable, ClicksOnTheMarkBoxAndOtherCells)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav"});
    auto& table = m.access.table();
    // Arguments are row, then column; column 1 is the mark box. Both buttons toggle it, so the
    // right click marks the track and the left click clears it again, with no menu in between.
    m.main.cellClicked (1, 1, clickOn (table, juce::ModifierKeys::rightButtonModifier)); // right click: mark only
    EXPECT_TRUE (m.track (1).data.marked);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    m.main.cellClicked (1, 1, clickOn (table, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (m.track (1).data.marked);
    m.main.cellClicked (5, 1, clickOn (table, {})); // out of range: nothing
    m.main.cellClicked (0, 5, clickOn (table, juce::ModifierKeys::rightButtonModifier));
    // The menu opens asynchronously, so the test waits for it; the pump after dismissing lets it
    // go away before the test continues.
    EXPECT_TRUE (sxtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 1; }));
    juce::PopupMenu::dismissAllActiveMenus();
    sxtest::pumpFor (20);

    EXPECT_EQ (m.main.getCellTooltip (1, 7), juce::String ("/m/b.wav"));
    EXPECT_EQ (m.main.getCellTooltip (2, 7), juce::String());
    EXPECT_EQ (m.main.getNumRows(), 2);

    // Painting any cell, in range or not, draws without touching the list.
    juce::Image image (juce::Image::ARGB, 300, 58, true);
    juce::Graphics g (image);
    // Rows -1 and 2 lie outside the two tracks. There is nothing to assert: the calls just have to
    // return.
    for (int column = 0; column <= 13; ++column)
        for (int row = -1; row <= 2; ++row)
            m.main.paintCell (g, row, column, 300, 58, row == 0);
    m.main.paintRowBackground (g, 0, 300, 58, false);
}

TEST (MainTable, TheSelectAllBoxFollowsTheMarks)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"}, true);
    // A reference to the live state, so the checks below see it change after each click. One
    // unmarked track out of three is enough to clear it.
    const auto& box = m.access.selectAllCheck();
    ASSERT_TRUE (box.ticked);
    const auto click = clickOn (m.access.table(), juce::ModifierKeys::leftButtonModifier);
    m.main.cellClicked (1, 1, click);
    EXPECT_FALSE (box.ticked);
    m.main.cellClicked (1, 1, click);
    EXPECT_TRUE (box.ticked);
}

// Off the desktop: no other window can take the focus from an open editor and commit it early.
struct EditingFixture : MainFixture
{
    // Writes the titles into the edited sheet directly: no undo step arises, and the tracks count
    // as changed against their file sheets.
    EditingFixture()
    {
        addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
        for (auto& t : access.tracks())
            t->data.sheet.fields[sx::Title] = "Viejo";
    }

    juce::TextEditor& open (int row, int column)
    {
        main.editCell (row, column);
        EXPECT_NE (access.cellEditor(), nullptr);
        return *access.cellEditor();
    }

    // Types into the focused editor and presses a key, as the user would.
    void typeAndPress (juce::TextEditor& editor, const juce::String& text, int key)
    {
        editor.setText (text, true);
        // Both the key's effect and the close can arrive as posted messages, so without the wait a
        // caller might look too early.
        editor.keyPressed (juce::KeyPress (key));
        sxtest::pumpUntil ([this] { return access.cellEditor() == nullptr; }, 2000);
    }
};

TEST (MainTable, InCellEditsWriteOneFieldOfOneTrackWithOneUndoStep)
{
    EditingFixture m;
    for (auto& t : m.access.tracks())
        t->data.marked = true; // the apply-to-all setting does not reach in-cell edits
    // Column 5 is the artist. The blanks typed around Ana are trimmed before storing, which is
    // also why retyping it with blanks later counts as unchanged.
    auto& editor = m.open (1, 5);
    EXPECT_EQ (editor.getParentComponent(), &m.main);
    EXPECT_EQ (editor.getBounds().getHeight(), 34);
    m.typeAndPress (editor, "  Ana  ", juce::KeyPress::returnKey);
    EXPECT_EQ (m.access.cellEditor(), nullptr);
    EXPECT_EQ (m.track (1).data.sheet.fields[sx::Artist], juce::String ("Ana"));
    EXPECT_TRUE (m.track (0).data.sheet.fields[sx::Artist].isEmpty());
    EXPECT_EQ (m.access.undoStack().size(), 1u);

    // Unchanged but for blanks, and Escape: no step, no write.
    m.typeAndPress (m.open (1, 5), " Ana ", juce::KeyPress::returnKey);
    m.typeAndPress (m.open (1, 4), "Nuevo", juce::KeyPress::escapeKey);
    EXPECT_EQ (m.track (1).data.sheet.fields[sx::Title], juce::String ("Viejo"));
    EXPECT_EQ (m.access.undoStack().size(), 1u);

    m.main.undo();
    EXPECT_TRUE (m.track (1).data.sheet.fields[sx::Artist].isEmpty());
}

TEST (MainTable, AClosePostedByAReplacedEditorLeavesTheNewOneOpen)
{
    EditingFixture m;
    auto& first = m.open (0, 4);
    first.setText ("Primero", true);
    // Called directly, without pumping, so the close is still waiting in the queue when the second
    // editor opens. Delivered later, it must be matched against its own editor, or it would close
    // the new one.
    first.onReturnKey(); // commits and posts its close
    auto& second = m.open (2, 6);
    sxtest::pumpFor (50);
    ASSERT_EQ (m.access.cellEditor().get(), &second);
    EXPECT_EQ (m.track (0).data.sheet.fields[sx::Title], juce::String ("Primero"));

    // A late callback of a replaced editor writes nothing.
    juce::TextEditor stale;
    stale.setText ("Ajeno");
    // The id and field are those of the open editor, so nothing but the editor's identity can tell
    // this commit from a valid one.
    m.main.commitCellEdit (&stale, m.track (2).id, sx::Album);
    m.main.cancelCellEdit (&stale);
    sxtest::pumpFor (20);
    EXPECT_TRUE (m.track (2).data.sheet.fields[sx::Album].isEmpty());
    EXPECT_EQ (m.access.cellEditor().get(), &second);

    // The track went away while editing: nothing written, the editor still closes.
    const int id = m.track (2).id;
    // Erased straight from the list, around the normal removal, which leaves the editor open on an
    // id that no longer exists. The id is copied first because the track is destroyed here.
    m.access.tracks().erase (m.access.tracks().begin() + 2);
    m.main.applySearchFilter();
    m.typeAndPress (second, "Disco", juce::KeyPress::returnKey);
    EXPECT_EQ (m.access.cellEditor(), nullptr);
    EXPECT_EQ (m.main.findTrack (id), nullptr);
}

TEST (MainTable, ReturnOpensTheTitleEditorAndDeleteWithoutARowDoesNothing)
{
    EditingFixture m;
    m.main.selectRow (2);
    m.main.returnKeyPressed (2);
    ASSERT_NE (m.access.cellEditor(), nullptr);
    EXPECT_EQ (m.access.cellEditor()->getText(), juce::String ("Viejo"));
    m.main.deleteKeyPressed (-1);
    m.main.deleteKeyPressed (3);
    EXPECT_EQ (m.access.tracks().size(), 3u);
    // The fixture's title made this track unsaved; equal sheets let the removal happen within the
    // call, without a dialog to answer.
    m.track (2).data.sheet = m.track (2).data.fileSheet;
    m.main.deleteKeyPressed (2); // unchanged: removed without a question
    EXPECT_EQ (m.access.tracks().size(), 2u);
}

TEST (MainTable, TheCellEditorIsAlwaysOverItsRowInView)
{
    MainFixture m;
    for (int i = 0; i < 40; ++i)
        m.addTrack ("/m/t" + juce::String (i) + ".wav");
    m.main.applySearchFilter();
    auto& table = m.access.table();
    auto& viewport = *table.getViewport();
    // The viewport's bounds are relative to the table and the editor is a child of the main view,
    // so the table's position is added to compare them.
    const auto listArea = viewport.getBounds() + table.getPosition(); // in the main view
    const int rowHeight = table.getRowHeight();

    // Return on the selected row after the table was scrolled away from it.
    m.main.selectRow (30);
    // Row 30 is now out of sight, so opening the editor has to scroll it back before placing it.
    viewport.setViewPosition (0, 0);
    m.main.returnKeyPressed (30);
    ASSERT_NE (m.access.cellEditor(), nullptr);
    auto& editor = *m.access.cellEditor();
    EXPECT_TRUE (listArea.contains (editor.getBounds())) << editor.getBounds().toString();
    // Row top in main-view coordinates: the list's top plus 30 rows, less what is scrolled off.
    // The editor sits 12 pixels below that.
    const int rowTop = listArea.getY() + 30 * rowHeight - viewport.getViewPositionY();
    EXPECT_EQ (editor.getY(), rowTop + 12);

    // Scrolling a little carries it along; scrolling its row away keeps what was typed and closes it.
    viewport.setViewPosition (0, viewport.getViewPositionY() + rowHeight);
    EXPECT_EQ (editor.getY(), rowTop + 12 - rowHeight);
    editor.setText ("Nuevo", true);
    viewport.setViewPosition (0, 0);
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return m.access.cellEditor() == nullptr; }));
    EXPECT_EQ (m.track (30).data.sheet.fields[sx::Title], juce::String ("Nuevo"));
}

TEST (MainTable, ColumnsFitBesideTheVerticalScrollBarAsRowsComeAndGo)
{
    sxtest::MainFixture f;
    auto& table = f.access.table();
    // JUCE's stretching rounds a few pixels away; what matters is no overflow (a horizontal scroll bar) and no gap
    // as wide as the vertical bar.
    const auto columnsFit = [&]
    {
        // For a bar 10 pixels wide, a spare of 0 to 9 passes; -1 would overflow, and 10 would mean
        // the bar's space was left unused.
        const int spare = table.getVisibleContentWidth() - table.getHeader().getTotalWidth();
        return spare >= 0 && spare < table.getVerticalScrollBar().getWidth();
    };

    for (int i = 0; i < 40; ++i) // more rows than the table shows: the vertical bar appears
        f.addTrack ("/nowhere/t" + juce::String (i) + ".wav");
    f.main.applySearchFilter();
    ASSERT_TRUE (table.getVerticalScrollBar().isVisible());
    EXPECT_TRUE (columnsFit());

    f.access.tracks().resize (2); // few rows again: the columns take the bar's width back
    f.main.applySearchFilter();
    ASSERT_FALSE (table.getVerticalScrollBar().isVisible());
    EXPECT_TRUE (columnsFit());
}

} // namespace
