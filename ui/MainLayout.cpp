/*
 * Turns the window size into rectangles and draws what surrounds the controls. The layout
 * functions only compute and touch no component; resized() hands their results to the children,
 * and paint() draws the header, the panel, the captions and the footer beneath those children.
 * paint() repeats many of the same distances from the right and bottom edges as plain numbers, so
 * a change in layoutMain has to be matched there. The drop hint is a child of its own above the
 * table, drawn by paintDropHint.
 */
#include "ui/MainLayout.h"

#include "ui/FieldRow.h"
#include "ui/InspTitles.h"
#include "ui/Main.h"
#include "ui/MainTexts.h"
#include "ui/Palette.h"
#include "ui/Player.h"
#include "ui/SharedGfx.h"

namespace sx::ui
{

// The toolbar buttons up to the templates button have fixed x positions; the menu button, the
// inspector and the export controls count back from the right edge. Nothing here enforces a
// minimum size, so the window itself has to be large enough to keep the parts from overlapping.
MainLayout layoutMain (int width, int height)
{
    using Rect = MainLayout::Rect;
    const int w = width, h = height;
    MainLayout l;
    l.narrow = w < MainLayout::narrowBelow;

    // Toolbar: 8 px between buttons, 14 px between the groups; narrow windows shrink the middle group to symbols.
    constexpr int y = 18, rowHeight = 38;
    const auto at = [] (int x, int buttonWidth) { return Rect (x, y, buttonWidth, rowHeight); };
    l.openFolderButton = at (316, 120);
    l.addButton = at (444, 104);
    l.saveButton = at (562, 146);
    l.undoButton = at (716, 42);
    // Each x is the previous x plus that button's width and the gap: 772 + 44 + 8 = 824 narrow,
    // 772 + 106 + 8 = 886 wide. A changed width has to be carried through to every x on its right,
    // searchX included.
    if (l.narrow)
    {
        l.analyseButton = at (772, 44);
        l.renameButton = at (824, 44);
        l.fromNameButton = at (876, 44);
        l.templatesButton = at (928, 112);
    }
    else
    {
        l.analyseButton = at (772, 106);
        l.renameButton = at (886, 112);
        l.fromNameButton = at (1006, 128);
        l.templatesButton = at (1142, 112);
    }
    // The search box takes what is left before the menu button and the logo, up to 320 px; too little hides it.
    const int searchX = l.narrow ? 1054 : 1268;
    // 204 leaves 10 px free before the menu button at w - 194. The room is thus w - 1258 narrow
    // and w - 1472 wide; it can be negative, which jlimit turns into a width of 0.
    const int room = w - searchX - 204;
    l.searchVisible = room >= MainLayout::minimumSearchWidth;
    l.searchBox = at (searchX, juce::jlimit (0, MainLayout::maximumSearchWidth, room));
    l.menuButton = at (w - 194, 40);

    const int panelX = w - MainLayout::panelWidth;
    l.selectAllCheck = {12, 84, 16, 16};
    // With the 74 px header that paint() draws, the table ends at h - 140, where the player
    // starts, and the player ends at h - 30, where the footer begins. The viewport ends at h -
    // 244, on the line painted above the export panel.
    l.table = {0, MainLayout::headerHeight, panelX, h - 214};
    l.player = {0, h - 140, panelX, 110};
    l.inspectorViewport = {panelX, MainLayout::headerHeight, MainLayout::panelWidth, h - 318};

    l.wavToggle = {w - 450, h - 198, 96, 30};
    l.mp3Toggle = {w - 346, h - 198, 110, 30};
    l.flacToggle = {w - 228, h - 198, 84, 30};
    // Both editors start at w - 366 because paint() puts their captions in the 80 px from w - 450.
    l.patternEditor = {w - 366, h - 160, 298, 32};
    l.tokensButton = {w - 62, h - 160, 42, 32};
    l.folderEditor = {w - 366, h - 122, 298, 32};
    l.folderButton = {w - 62, h - 122, 42, 32};
    l.exportButton = {w - 450, h - 80, 430, 40};
    l.exampleName = {w - 450, h - 210, 430, 14};

    l.footer = {0, h - MainLayout::footerHeight, w, MainLayout::footerHeight};
    return l;
}

// Gives the hint the space below the last row, or an empty rectangle when less than 160 px is
// left. At height 800 the table area is 586 px: 6 rows end at 384 and give a box of 586 - 384 - 32
// = 170 px, while 7 rows end at 442, past 586 - 160 = 426, and give none.
juce::Rectangle<float> dropHintBox (int width, int height, int rows)
{
    constexpr int rowHeight = 58, tableHeaderHeight = 36, minimumRoom = 160;
    const int tableHeight = height - 214;
    const int rowsBottom = rows * rowHeight + tableHeaderHeight;
    // Drawn over the rows, the box would hide the last tracks: it shows only where the table is empty.
    if (rowsBottom > tableHeight - minimumRoom)
        return {};
    const int top = rowsBottom + MainLayout::headerHeight;
    const int boxHeight = juce::jmax (0, tableHeight + MainLayout::headerHeight - top) - 32;
    if (boxHeight <= 120)
        return {};
    // 506 is the 470 px panel plus 18 px on either side; the 32 px taken off the height become 16
    // above and 16 below.
    return {18.0f, (float)(top + 16), (float)juce::jmax (0, width - 506), (float)boxHeight};
}

// Returns one rectangle per entry in the order given, which is what lets resized() pair rows with
// components by index.
InspectorLayout layoutInspector (const std::vector<int>& rowFields)
{
    InspectorLayout l;
    l.coverView = {14, 40, 236, 236};
    l.chooseCoverButton = {262, 46, 182, 36};
    l.cropButton = {262, 90, 182, 36};
    l.coverSizeButton = {262, 134, 182, 36};
    l.removeCoverButton = {262, 178, 182, 36};

    int y = 334;
    // Rows sit 39 px apart, and the gap for a title comes before its row. For Title, Artist,
    // Producer the tops are 334, 373 and 412 + 42 = 454, and the content height becomes 493 + 132
    // = 625.
    for (const int field : rowFields)
    {
        if (field == Producer || field == Bpm)
            y += 42; // room for the section title InspTitles paints there
        l.rows.push_back ({14, y, 430, 32});
        y += 39;
    }
    l.contentHeight = y + 132;
    return l;
}

void Main::resized()
{
    const auto l = layoutMain (getWidth(), getHeight());

    // The captions hold symbols outside ASCII, so they have to go through fromUTF8 rather than the
    // plain String constructor.
    const auto caption = [&l] (const char* narrowText, const char* wideText)
    { return juce::String::fromUTF8 (l.narrow ? narrowText : wideText); };
    const double symbolHeight = l.narrow ? 16.0 : 12.5;
    analyseButton.setButtonText (caption ("⟳", "⟳  Analizar"));
    analyseButton.getProperties().set ("fs", symbolHeight);
    renameButton.setButtonText (caption ("Aa", "Aa  Renombrar"));
    fromNameButton.setButtonText (caption ("⇢", "⇢  Desde nombre"));
    fromNameButton.getProperties().set ("fs", symbolHeight);

    openFolderButton.setBounds (l.openFolderButton);
    addButton.setBounds (l.addButton);
    saveButton.setBounds (l.saveButton);
    undoButton.setBounds (l.undoButton);
    analyseButton.setBounds (l.analyseButton);
    renameButton.setBounds (l.renameButton);
    fromNameButton.setBounds (l.fromNameButton);
    templatesButton.setBounds (l.templatesButton);
    searchBox.setBounds (l.searchBox);
    searchBox.setVisible (l.searchVisible); // hiding keeps its text and the filter
    menuButton.setBounds (l.menuButton);

    selectAllCheck.setBounds (l.selectAllCheck);
    table.setBounds (l.table);
    if (dropHint.getParentComponent() != this) // first layout: every child exists, so it can go right above the table
    {
        // The index sets the stacking order. The table has to be a child already: otherwise its
        // index is -1 and the hint would land at 0, behind everything.
        addAndMakeVisible (dropHint, getIndexOfChildComponent (&table) + 1);
        dropHint.onPaint = [this] (juce::Graphics& g) { paintDropHint (g); };
    }
    dropHint.setBounds (l.table);
    if (player != nullptr)
        player->setBounds (l.player);
    inspectorViewport.setBounds (l.inspectorViewport);

    // The section gaps depend on which field each row edits, so the layout gets the field indexes
    // in row order, not just a count.
    std::vector<int> rowFields;
    for (const auto& row : fieldRows)
        rowFields.push_back (row->fieldIndex);
    const auto inspector = layoutInspector (rowFields);
    coverView.setBounds (inspector.coverView);
    chooseCoverButton.setBounds (inspector.chooseCoverButton);
    cropButton.setBounds (inspector.cropButton);
    coverSizeButton.setBounds (inspector.coverSizeButton);
    removeCoverButton.setBounds (inspector.removeCoverButton);
    for (size_t i = 0; i < fieldRows.size(); ++i)
        fieldRows[i]->setBounds (inspector.rows[i]);
    inspectorContent.setSize (InspectorLayout::contentWidth, inspector.contentHeight); // the viewport moves it
    // Has to follow setSize, because the titles take the content's new bounds.
    if (inspTitles != nullptr)
        inspTitles->setBounds (inspectorContent.getLocalBounds());

    wavToggle.setBounds (l.wavToggle);
    mp3Toggle.setBounds (l.mp3Toggle);
    flacToggle.setBounds (l.flacToggle);
    patternEditor.setBounds (l.patternEditor);
    tokensButton.setBounds (l.tokensButton);
    folderEditor.setBounds (l.folderEditor);
    folderButton.setBounds (l.folderButton);
    exportButton.setBounds (l.exportButton);
    exportProgressBar.setBounds (l.exportButton); // one of the two is visible at a time
}

namespace
{
    // Draws the name in two pieces, the last three letters with a gradient. The glyphs are laid
    // out before drawing because the second piece starts where the measured width of the first
    // ends, plus a tenth of the font height.
    void paintWordmark (juce::Graphics& g)
    {
        auto font = brin::SharedGfx::font (25.0f, 2);
        font.setExtraKerningFactor (0.24f);
        const juce::String name ("SONDRIX");
        const auto head = name.dropLastCharacters (3), tail = name.getLastCharacters (3);
        constexpr float baseline = 38.0f;

        juce::GlyphArrangement first;
        first.addLineOfText (font, head, 74.0f, baseline);
        g.setColour (palette::wordmark);
        first.draw (g);

        juce::GlyphArrangement second;
        const float tailX = 74.0f + first.getBoundingBox (0, -1, true).getWidth() + 0.1f * font.getHeight();
        second.addLineOfText (font, tail, tailX, baseline);
        const auto box = second.getBoundingBox (0, -1, true);
        // The gradient runs from the left to the right edge of the measured letters, so it follows
        // them if the font or the text changes.
        g.setGradientFill (juce::ColourGradient (palette::softAccent, box.getX(), 0.0f, palette::wordmarkPink,
                                                 box.getRight(), 0.0f, false));
        second.draw (g);
    }
} // namespace

void Main::paint (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    using R = juce::Rectangle<float>;

    g.fillAll (palette::windowBackground);

    // Header
    g.setGradientFill (juce::ColourGradient (palette::headerGradientTop, 0.0f, 0.0f, palette::headerGradientBottom,
                                             0.0f, 74.0f, false));
    g.fillRect (R (0, 0, w, 74));
    g.setColour (palette::darkOutline);
    g.fillRect (R (0, 73, w, 1));
    if (iconImage.isValid())
        g.drawImage (iconImage, R (16, 13, 48, 48), juce::RectanglePlacement::centred);
    paintWordmark (g);
    auto subtitleFont = brin::SharedGfx::font (9.0f, 1);
    // JUCE takes kerning as a fraction of the font height, so 2.6 px at height 9 is written as 2.6
    // / 9.
    subtitleFont.setExtraKerningFactor (2.6f / 9.0f);
    g.setFont (subtitleFont);
    g.setColour (palette::dimText);
    g.drawText (juce::String::fromUTF8 ("EDITOR DE FICHAS · HARROWDENE"), R (75, 44, 240, 14),
                juce::Justification::centredLeft, true);
    if (logoImage.isValid())
        g.drawImage (logoImage, R (w - 136, 20, 120, 34), juce::RectanglePlacement::centred);

    // Right-hand panel and the export panel's captions
    g.setColour (palette::listBackground);
    // Starts under the header at 74 and, being h - 104 high, ends at h - 30 where the footer
    // starts.
    g.fillRect (R (w - 470, 74, 470, h - 104));
    g.setColour (palette::darkOutline);
    g.fillRect (R (w - 471, 74, 1, h - 104));
    g.fillRect (R (w - 470, h - 244, 470, 1));

    const auto left = juce::Justification::centredLeft;
    brin::SharedGfx::drawText (g, "EXPORTAR", R (w - 450, h - 230, 200, 16), 10.5f, 2, palette::dimText, left, 2.5f);
    // Without a current track there is no example name. Its place comes from layoutMain again, so
    // that it is defined only once.
    if (auto* track = getCurrentTrack())
        brin::SharedGfx::drawText (
            g, exampleExportName (settings.pattern, settings.wav, settings.mp3, track->data.sheet, track->data.path),
            layoutMain (getWidth(), getHeight()).exampleName.toFloat(), 10.5f, 0, palette::faintText,
            juce::Justification::centredRight, 0.0f);
    brin::SharedGfx::drawText (g, "Nombre", R (w - 450, h - 160, 80, 32), 12.0f, 0, palette::labelText, left, 0.0f);
    brin::SharedGfx::drawText (g, "Carpeta", R (w - 450, h - 122, 80, 32), 12.0f, 0, palette::labelText, left, 0.0f);

    // Footer
    g.setColour (palette::footerBackground);
    g.fillRect (R (0, h - 30, w, 30));
    g.setColour (palette::darkOutline);
    g.fillRect (R (0, h - 30, w, 1));

    // Counts over all tracks, not the visible ones, so a search does not change the totals in the
    // footer.
    int marked = 0, unsaved = 0;
    for (const auto& track : tracks)
    {
        marked += track->data.marked ? 1 : 0;
        unsaved += track->data.hasUnsavedChanges() ? 1 : 0;
    }
    // Worked out once, so that the colour and the text of the message agree within one paint.
    const bool statusActive = isStatusActive (juce::Time::getMillisecondCounter(), statusExpiry);

    g.setFont (brin::SharedGfx::font (11.5f, 0));
    g.setColour (palette::dimText);
    g.drawText (selectionSummary (marked, (int)tracks.size()), R (16, h - 30, 260, 30), left, true);
    g.setColour (unsaved > 0 ? palette::caution : palette::dimText);
    g.drawText (unsavedSummary (unsaved), R (280, h - 30, 220, 30), left, true);
    g.setColour (statusActive ? palette::lightAccent : palette::dimText);
    // The message runs from 510 to 510 + w - 970 = w - 460, where the version text begins.
    g.drawText (footerMessage (statusActive, statusText, pendingAnalyses), R (510, h - 30, w - 970, 30), left, true);
    // getInstance() is null when no JUCE application object is running; the version is then left
    // out.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        g.setColour (palette::faintText);
        g.drawText (app->getApplicationVersion(), R (w - 460, h - 30, 444, 30), juce::Justification::centredRight,
                    true);
    }
}

// The box depends on the visible rows and the invitation on all tracks: a search without matches
// gives the large box but still invites more tracks.
void Main::paintDropHint (juce::Graphics& g)
{
    const auto box = dropHintBox (getWidth(), getHeight(), (int)visibleTracks.size());
    if (box.isEmpty())
        return;
    if (fileDragOver)
    {
        g.setColour (palette::accent.withAlpha (0.08f));
        g.fillRoundedRectangle (box, 14.0f);
    }
    juce::Path outline, dashed;
    outline.addRoundedRectangle (box, 14.0f);
    const float dashes[] = {8.0f, 6.0f};
    // createDashedStroke yields the outline of the dashes, 8 px drawn and 6 px skipped, which is
    // why the result is filled and not stroked.
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (fileDragOver ? palette::accent : palette::dropHintOutline);
    g.fillPath (dashed);

    // The three texts reach from m - 52 to m + 32, 84 px in all, which fits the smallest box
    // dropHintBox returns.
    const float m = box.getCentreY(), x = box.getX(), w = box.getWidth();
    const auto centred = juce::Justification::centred;
    brin::SharedGfx::drawText (g, juce::String::fromUTF8 ("⇣"), {x, m - 52, w, 36}, 30.0f, 1, palette::dropHintArrow,
                               centred, 0.0f);
    const auto invitation = tracks.empty() ? juce::String::fromUTF8 ("Arrastra aquí tus masters o una carpeta")
                                           : juce::String::fromUTF8 ("Arrastra más temas aquí");
    brin::SharedGfx::drawText (g, invitation, {x, m - 12, w, 24}, 15.0f, 1, palette::dropHintText, centred, 0.0f);
    brin::SharedGfx::drawText (g, juce::String::fromUTF8 ("WAV · MP3 · FLAC · M4A · AIFF"), {x, m + 14, w, 18}, 12.0f,
                               0, palette::dimText, centred, 0.0f);
}

void Main::paintOverChildren (juce::Graphics&) {}

} // namespace sx::ui
