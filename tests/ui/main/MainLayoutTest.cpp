/*
 * Pins down the main window's geometry in exact pixels. The layout functions turn a window size, a
 * field list or a row count into rectangles without creating any component, so the tests only
 * compare numbers. Positions are measured from the right and bottom edges where a part follows the
 * window, and from the top left where it stays put.
 */
#include "ui/main/MainLayout.h"
#include "ui/main/MainTexts.h"

#include <gtest/gtest.h>

namespace
{

using sx::ui::InspectorLayout;
using sx::ui::layoutInspector;
using sx::ui::layoutMain;
using Rect = juce::Rectangle<int>;

TEST (MainLayout, TheToolbarNarrowsBelow1500AndTheSearchBoxTakesWhatIsLeft)
{
    // The box ends 204 px before the right edge, so its width is the window width less its x and
    // 204, capped at 320. For example, 1600 - 1268 - 204 = 128. It shows from 100 px up.
    const struct
    {
        int width;
        bool narrow;
        bool searchVisible;
        int searchX, searchWidth;
    } cases[] = {
        {1280, true, false, 1054, 22},  // the minimum width has no room for the search box
        {1353, true, false, 1054, 95},  //
        {1358, true, true, 1054, 100},  // narrow: visible from 100 px
        {1499, true, true, 1054, 241},  // the widest narrow window
        {1500, false, false, 1268, 28}, // full captions push the box out again
        {1571, false, false, 1268, 99}, //
        {1572, false, true, 1268, 100}, //
        {1600, false, true, 1268, 128}, //
        {1791, false, true, 1268, 319}, //
        {1792, false, true, 1268, 320}, // full width
        {4000, false, true, 1268, 320}, // never wider
    };
    for (const auto& c : cases)
    {
        const auto l = layoutMain (c.width, 1000);
        SCOPED_TRACE (c.width);
        EXPECT_EQ (l.narrow, c.narrow);
        EXPECT_EQ (l.searchVisible, c.searchVisible);
        // The rectangle is filled in even when the box is hidden, so callers must look at
        // searchVisible and not at an empty size.
        EXPECT_EQ (l.searchBox, Rect (c.searchX, 18, c.searchWidth, 38));
        EXPECT_EQ (l.menuButton, Rect (c.width - 194, 18, 40, 38));
    }
}

TEST (MainLayout, ToolbarButtonsInWideAndNarrowWindows)
{
    const auto wide = layoutMain (1600, 1000), narrow = layoutMain (1499, 1000);
    const std::tuple<const char*, Rect, Rect, Rect> rows[] = {
        {"open", wide.openFolderButton, narrow.openFolderButton, {316, 18, 120, 38}},
        {"add", wide.addButton, narrow.addButton, {444, 18, 104, 38}},
        {"save", wide.saveButton, narrow.saveButton, {562, 18, 146, 38}},
        {"undo", wide.undoButton, narrow.undoButton, {716, 18, 42, 38}},
    };
    for (const auto& [name, w, n, expected] : rows)
    {
        EXPECT_EQ (w, expected) << name;
        EXPECT_EQ (n, expected) << name;
    }
    // Three buttons shrink to 44 px in a narrow window, saving 62, 68 and 84 px. Those 214 px are
    // the distance the search box moves left, from 1268 to 1054. The templates button keeps its
    // 112 px.
    EXPECT_EQ (wide.analyseButton, Rect (772, 18, 106, 38));
    EXPECT_EQ (wide.renameButton, Rect (886, 18, 112, 38));
    EXPECT_EQ (wide.fromNameButton, Rect (1006, 18, 128, 38));
    EXPECT_EQ (wide.templatesButton, Rect (1142, 18, 112, 38));
    EXPECT_EQ (narrow.analyseButton, Rect (772, 18, 44, 38));
    EXPECT_EQ (narrow.renameButton, Rect (824, 18, 44, 38));
    EXPECT_EQ (narrow.fromNameButton, Rect (876, 18, 44, 38));
    EXPECT_EQ (narrow.templatesButton, Rect (928, 18, 112, 38));
}

TEST (MainLayout, WorkAreaAndExportPanelFollowTheWindowSize)
{
    for (const auto& [w, h] : {std::pair{1600, 1000}, std::pair{1280, 760}, std::pair{1499, 900}})
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        const auto l = layoutMain (w, h);
        EXPECT_EQ (l.selectAllCheck, Rect (12, 84, 16, 16));
        // The 214 is the toolbar's 74, the player's 110 and the footer's 30, so a window 760 high
        // leaves the table 546.
        EXPECT_EQ (l.table, Rect (0, 74, w - 470, h - 214));
        EXPECT_EQ (l.player, Rect (0, h - 140, w - 470, 110));
        EXPECT_EQ (l.table.getBottom(), l.player.getY()); // the player sits right under the table
        EXPECT_EQ (l.player.getBottom(), h - 30);         // and above the footer
        EXPECT_EQ (l.inspectorViewport, Rect (w - 470, 74, 470, h - 318));
        EXPECT_EQ (l.inspectorViewport.getBottom(), h - 244); // the export panel begins there
        EXPECT_EQ (l.wavToggle, Rect (w - 450, h - 198, 96, 30));
        EXPECT_EQ (l.mp3Toggle, Rect (w - 346, h - 198, 110, 30));
        EXPECT_EQ (l.flacToggle, Rect (w - 228, h - 198, 84, 30));
        // Ends 6 px before its button, which, like the export button, stops 20 px from the right
        // edge.
        EXPECT_EQ (l.patternEditor, Rect (w - 366, h - 160, 298, 32));
        EXPECT_EQ (l.tokensButton, Rect (w - 62, h - 160, 42, 32));
        EXPECT_EQ (l.folderEditor, Rect (w - 366, h - 122, 298, 32));
        EXPECT_EQ (l.folderButton, Rect (w - 62, h - 122, 42, 32));
        EXPECT_EQ (l.exportButton, Rect (w - 450, h - 80, 430, 40));
        EXPECT_EQ (l.footer, Rect (0, h - 30, w, 30));
    }
}

TEST (MainLayout, InspectorRowsLeaveRoomForTheSectionTitles)
{
    // Rows come back in the order of this list. Indexing them by field below works only because
    // the list runs from 0 to 15 in field order.
    std::vector<int> fields;
    for (int field = 0; field < 16; ++field)
        fields.push_back (field);
    const auto l = layoutInspector (fields);
    EXPECT_EQ (l.coverView, Rect (14, 40, 236, 236));
    EXPECT_EQ (l.chooseCoverButton, Rect (262, 46, 182, 36));
    EXPECT_EQ (l.cropButton, Rect (262, 90, 182, 36));
    EXPECT_EQ (l.coverSizeButton, Rect (262, 134, 182, 36));
    EXPECT_EQ (l.removeCoverButton, Rect (262, 178, 182, 36));
    ASSERT_EQ (l.rows.size(), 16u);
    // Rows are 39 px apart: 32 of height and a gap of 7. Producer and Bpm get 42 more for a
    // section title, so Producer sits at 607 + 39 + 42 = 688.
    EXPECT_EQ (l.rows[sx::Title], Rect (14, 334, 430, 32));
    EXPECT_EQ (l.rows[sx::AlbumArtist].getY(), 490);
    EXPECT_EQ (l.rows[sx::Genre].getY(), 607);
    EXPECT_EQ (l.rows[sx::Producer].getY(), 688);
    EXPECT_EQ (l.rows[sx::Label].getY(), 883);
    EXPECT_EQ (l.rows[sx::Bpm].getY(), 964);
    EXPECT_EQ (l.rows[sx::InitialKey], Rect (14, 1003, 430, 32));
    // The last row starts at 1003; one more step of 39 and a tail of 132 make 1174.
    EXPECT_EQ (l.contentHeight, 1174);
    EXPECT_EQ (InspectorLayout::contentWidth, 460);

    // The gaps go before the rows of those fields, wherever they come.
    const auto few = layoutInspector ({sx::Producer, sx::Title, sx::Bpm});
    // Producer comes first here and still gets its gap, 334 + 42. Title follows 39 lower, and Bpm
    // at 415 + 39 + 42 = 496.
    EXPECT_EQ (few.rows[0].getY(), 376);
    EXPECT_EQ (few.rows[1].getY(), 415);
    EXPECT_EQ (few.rows[2].getY(), 496);
    // Without fields only the part above the rows and the tail remain.
    EXPECT_EQ (layoutInspector ({}).contentHeight, 334 + 132);
}

TEST (MainLayout, TheDropHintFillsTheTablesEmptyPartOnly)
{
    using RectF = juce::Rectangle<float>;
    // Each row lowers the top of the box by 58 and takes as much from its height, while the bottom
    // stays 16 px above the end of the table. Three rows give 126 + 174 = 300. An eleventh would
    // leave a box only 80 high, so there is none.
    const struct
    {
        int width, height, rows;
        RectF box;
    } cases[] = {
        {1600, 1000, 0, {18, 126, 1094, 718}}, // the whole table below its header
        {1600, 1000, 3, {18, 300, 1094, 544}},
        {1600, 1000, 10, {18, 706, 1094, 138}}, // the last list that leaves 160 px free
        {1600, 1000, 11, {}},                   // over the rows the box would hide them
        {1280, 760, 0, {18, 126, 774, 478}},
        {1280, 760, 6, {18, 474, 774, 130}},
        {1280, 760, 7, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", " + juce::String (c.rows));
        const auto box = sx::ui::dropHintBox (c.width, c.height, c.rows);
        // Only emptiness counts in these cases; the position of an empty box is left open.
        if (c.box.isEmpty())
            EXPECT_TRUE (box.isEmpty());
        else
            EXPECT_EQ (box, c.box);
    }
}

} // namespace
