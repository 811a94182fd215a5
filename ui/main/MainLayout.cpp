/*
 * Computes where the main view's controls, bands and captions go for a given window size, places
 * the child components accordingly and paints what is not a component. layoutMain and
 * layoutInspector depend on their arguments alone. Main::resized applies their results, and
 * Main::paint calls layoutMain again with the same width and height, so the painted captions line
 * up with the controls without a stored layout. dropHintBox starts from the same table rectangle,
 * and paintDropHint combines it with the number of visible rows to draw an invitation under the
 * last one.
 */
#include "ui/main/MainLayout.h"

#include "ui/insp/FieldRow.h"
#include "ui/insp/InspTitles.h"
#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"
#include "ui/main/Main.h"
#include "ui/main/MainTexts.h"
#include "ui/player/Player.h"
#include "ui/tracks/AddingRun.h"

namespace sx::ui
{

MainLayout layoutMain (int width, int height)
{
    using Rect = MainLayout::Rect;
    const int w = width, h = height;
    MainLayout l;
    l.narrow = w < MainLayout::narrowBelow;

    // Toolbar: 8 px between buttons, 14 px between the groups; narrow windows shrink the middle group to symbols.
    constexpr int y = 18, rowHeight = 38;
    // The x positions are absolute: each is the previous x plus that button's width plus the gap,
    // as in 316 + 120 + 8 = 444 and 444 + 104 + 14 = 562. Changing one width therefore means
    // moving each later x, in both branches if the button comes before them, and searchX as well.
    const auto at = [] (int x, int buttonWidth) { return Rect (x, y, buttonWidth, rowHeight); };
    l.openFolderButton = at (316, 120);
    l.addButton = at (444, 104);
    l.saveButton = at (562, 146);
    l.undoButton = at (716, 42);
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
    // The 204 is the menu button's offset of 194 px from the right edge plus a 10 px gap. At a
    // width of 1400 the narrow layout leaves 1400 - 1054 - 204 = 142, so the box shows with 142
    // px; at 1300 it leaves 42, below minimumSearchWidth, and the box is hidden.
    const int room = w - searchX - 204;
    l.searchVisible = room >= MainLayout::minimumSearchWidth;
    // In small windows room is negative and the limit turns it into a width of 0.
    l.searchBox = at (searchX, juce::jlimit (0, MainLayout::maximumSearchWidth, room));
    l.menuButton = at (w - 194, 40);

    // Bands and panels. Plain arithmetic rather than Rectangle::removeFrom..., which would clamp at tiny sizes.
    const int footerY = h - MainLayout::footerHeight, panelX = w - MainLayout::panelWidth;
    const int workHeight = footerY - MainLayout::headerHeight;
    l.header = {0, 0, w, MainLayout::headerHeight};
    l.footer = {0, footerY, w, MainLayout::footerHeight};
    l.rightPanel = {panelX, MainLayout::headerHeight, MainLayout::panelWidth, workHeight};
    l.exportPanel = {panelX, footerY - MainLayout::exportPanelHeight, MainLayout::panelWidth,
                     MainLayout::exportPanelHeight};

    l.selectAllCheck = {12, 84, 16, 16};
    l.player = {0, footerY - MainLayout::playerHeight, panelX, MainLayout::playerHeight};
    l.table = {0, MainLayout::headerHeight, panelX, workHeight - MainLayout::playerHeight};
    l.inspectorViewport = {panelX, MainLayout::headerHeight, MainLayout::panelWidth,
                           workHeight - MainLayout::exportPanelHeight};

    // Export panel: rows from its top edge, 20 px in from both sides.
    constexpr int inset = 20, fieldX = 104, sideButtonX = 408, fieldHeight = 32, captionWidth = 80;
    const int x = panelX + inset, top = l.exportPanel.getY(), innerWidth = MainLayout::panelWidth - 2 * inset;
    const int togglesY = top + 46, patternY = top + 84, folderY = top + 122;
    l.exportTitle = {x, top + 14, 200, 16};
    l.exampleName = {x, top + 34, innerWidth, 14};
    l.wavToggle = {x, togglesY, 96, 30};
    l.mp3Toggle = {x + 104, togglesY, 110, 30};
    l.flacToggle = {x + 222, togglesY, 84, 30};
    l.patternCaption = {x, patternY, captionWidth, fieldHeight};
    l.patternEditor = {panelX + fieldX, patternY, 298, fieldHeight};
    l.tokensButton = {panelX + sideButtonX, patternY, 42, fieldHeight};
    l.folderCaption = {x, folderY, captionWidth, fieldHeight};
    l.folderEditor = {panelX + fieldX, folderY, 298, fieldHeight};
    l.folderButton = {panelX + sideButtonX, folderY, 42, fieldHeight};
    // Ends 164 + 40 = 204 px below the panel's top, 10 px above the footer. A further row needs a
    // larger exportPanelHeight, which is taken from the inspector viewport.
    l.exportButton = {x, top + 164, innerWidth, 40};
    return l;
}

// In a window 900 px high the table has 686 px, so the rows may end at 526 at the latest. Eight
// rows end at 8 * 58 + 36 = 500 and leave a box; nine end at 558 and give an empty rectangle.
juce::Rectangle<float> dropHintBox (int width, int height, int rows)
{
    constexpr int minimumRoom = 160, margin = 18, gap = 16;
    const auto table = layoutMain (width, height).table;
    const int rowsBottom = rows * MainLayout::tableRowHeight + MainLayout::tableHeaderHeight;
    // Drawn over the rows, the box would hide the last tracks: it shows only where the table is empty.
    if (rowsBottom > table.getHeight() - minimumRoom)
        return {};
    // For those eight rows top is 500 + 74 = 574, and the height comes to 760 - 574 - 2 * 16 =
    // 154.
    const int top = rowsBottom + table.getY();
    const int boxHeight = juce::jmax (0, table.getBottom() - top) - 2 * gap;
    if (boxHeight <= 120)
        return {};
    return {(float)margin, (float)(top + gap), (float)juce::jmax (0, table.getWidth() - 2 * margin), (float)boxHeight};
}

// Returns exactly one rectangle per entry of rowFields, in the same order, because Main::resized
// pairs them with its field rows by index. Rows are 32 px high and 39 px apart. The section gap is
// added before the row is placed, so it opens above that row: for some other field, then Producer,
// then Bpm, the tops are 334, 415 and 496.
InspectorLayout layoutInspector (const std::vector<int>& rowFields)
{
    InspectorLayout l;
    l.coverView = {14, 40, 236, 236};
    l.chooseCoverButton = {262, 46, 182, 36};
    l.cropButton = {262, 90, 182, 36};
    l.coverSizeButton = {262, 134, 182, 36};
    l.removeCoverButton = {262, 178, 182, 36};

    int y = 334;
    for (const int field : rowFields)
    {
        if (field == Producer || field == Bpm)
            y += 42; // room for the section title InspTitles paints there
        l.rows.push_back ({14, y, 430, 32});
        y += 39;
    }
    // Here y is already one step past the last row. In the example above it is 535, which makes
    // the content 667 px high; with no fields at all the height is 334 + 132 = 466.
    l.contentHeight = y + 132;
    return l;
}

void Main::resized()
{
    const auto l = layoutMain (getWidth(), getHeight());

    // The symbols and accented letters are not ASCII, so the literals have to go through fromUTF8.
    // Captions are chosen again on each pass, which switches them when the window crosses
    // narrowBelow in either direction.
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
        // Child indices run from back to front, so the table's index plus one puts the hint
        // directly in front of it. Once the hint has this view as its parent, later passes skip
        // the block and only update its bounds.
        addAndMakeVisible (dropHint, getIndexOfChildComponent (&table) + 1);
        dropHint.onPaint = [this] (juce::Graphics& g) { paintDropHint (g); };
    }
    dropHint.setBounds (l.table);
    if (player != nullptr)
        player->setBounds (l.player);
    inspectorViewport.setBounds (l.inspectorViewport);

    std::vector<int> rowFields;
    for (const auto& row : fieldRows)
        rowFields.push_back (row->fieldIndex);
    // The field indices are collected in fieldRows order, so inspector.rows has the same length
    // and rows[i] belongs to fieldRows[i].
    const auto inspector = layoutInspector (rowFields);
    coverView.setBounds (inspector.coverView);
    chooseCoverButton.setBounds (inspector.chooseCoverButton);
    cropButton.setBounds (inspector.cropButton);
    coverSizeButton.setBounds (inspector.coverSizeButton);
    removeCoverButton.setBounds (inspector.removeCoverButton);
    for (size_t i = 0; i < fieldRows.size(); ++i)
        fieldRows[i]->setBounds (inspector.rows[i]);
    inspectorContent.setSize (InspectorLayout::contentWidth, inspector.contentHeight); // the viewport moves it
    // createMainView attaches the titles after constructing the view and then calls resized
    // itself, since attaching them does not change the view's size. That pass gives them their
    // bounds.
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
    // Draws the name as two runs, the first four letters in one colour and the last three in a
    // gradient. The font is a local copy, so the extra spacing set here does not reach other text.
    void paintWordmark (juce::Graphics& g)
    {
        auto font = brin::SharedGfx::font (25.0f, 2);
        font.setExtraKerningFactor (0.24f);
        const juce::String name ("SONDRIX");
        const auto head = name.dropLastCharacters (3), tail = name.getLastCharacters (3);
        constexpr float left = 74.0f, baseline = 38.0f;

        juce::GlyphArrangement first;
        first.addLineOfText (font, head, left, baseline);
        g.setColour (palette::wordmark);
        first.draw (g);

        juce::GlyphArrangement second;
        // The tail starts where the measured head ends, plus a tenth of the font height, so it
        // follows a change of font or spacing by itself.
        const float tailX = left + first.getBoundingBox (0, -1, true).getWidth() + 0.1f * font.getHeight();
        second.addLineOfText (font, tail, tailX, baseline);
        const auto box = second.getBoundingBox (0, -1, true);
        // The gradient needs the tail's measured box, hence the layout before the colour: it runs
        // horizontally from the first of the three letters to the end of the last.
        g.setGradientFill (juce::ColourGradient (palette::softAccent, box.getX(), 0.0f, palette::wordmarkPink,
                                                 box.getRight(), 0.0f, false));
        second.draw (g);
    }
} // namespace

// JUCE paints a component before its children, so all this ends up behind the controls. The
// background fill comes first because the bands and the panel are painted over it.
void Main::paint (juce::Graphics& g)
{
    const auto l = layoutMain (getWidth(), getHeight());
    const float w = (float)getWidth();
    using R = juce::Rectangle<float>;

    g.fillAll (palette::windowBackground);

    // Header
    const auto header = l.header.toFloat();
    g.setGradientFill (juce::ColourGradient (palette::headerGradientTop, 0.0f, header.getY(),
                                             palette::headerGradientBottom, 0.0f, header.getBottom(), false));
    g.fillRect (header);
    g.setColour (palette::darkOutline);
    g.fillRect (header.withTop (header.getBottom() - 1.0f));
    if (iconImage.isValid())
        g.drawImage (iconImage, R (16, 13, 48, 48), juce::RectanglePlacement::centred);
    paintWordmark (g);
    auto subtitleFont = brin::SharedGfx::font (9.0f, 1);
    // JUCE takes the extra kerning as a fraction of the font height, so 2.6 / 9 means 2.6 px
    // between letters at a height of 9.
    subtitleFont.setExtraKerningFactor (2.6f / 9.0f);
    g.setFont (subtitleFont);
    g.setColour (palette::dimText);
    g.drawText (juce::String::fromUTF8 ("EDITOR DE FICHAS · HARROWDENE"), R (75, 44, 240, 14),
                juce::Justification::centredLeft, true);
    if (logoImage.isValid())
        g.drawImage (logoImage, R (w - 136, 20, 120, 34), juce::RectanglePlacement::centred);

    // Right-hand panel, with a line along its left edge and one above the export panel, and the export captions
    const auto panel = l.rightPanel.toFloat();
    g.setColour (palette::listBackground);
    g.fillRect (panel);
    g.setColour (palette::darkOutline);
    g.fillRect (panel.withX (panel.getX() - 1.0f).withWidth (1.0f));
    g.fillRect (l.exportPanel.toFloat().withHeight (1.0f));

    const auto left = juce::Justification::centredLeft;
    brin::SharedGfx::drawText (g, "EXPORTAR", l.exportTitle.toFloat(), 10.5f, 2, palette::dimText, left, 2.5f);
    // Without a current track there is no sheet to build a name from, and the line stays blank.
    if (auto* track = getCurrentTrack())
        brin::SharedGfx::drawText (
            g, exampleExportName (settings.pattern, settings.wav, settings.mp3, track->data.sheet, track->data.path),
            l.exampleName.toFloat(), 10.5f, 0, palette::faintText, juce::Justification::centredRight, 0.0f);
    brin::SharedGfx::drawText (g, "Nombre", l.patternCaption.toFloat(), 12.0f, 0, palette::labelText, left, 0.0f);
    brin::SharedGfx::drawText (g, "Carpeta", l.folderCaption.toFloat(), 12.0f, 0, palette::labelText, left, 0.0f);

    // Footer: three texts from the left, the version at the right edge under the right-hand panel
    const auto footer = l.footer.toFloat();
    g.setColour (palette::footerBackground);
    g.fillRect (footer);
    g.setColour (palette::darkOutline);
    g.fillRect (footer.withHeight (1.0f));

    // The counts are read after syncTracks, in the same order as in refreshButtons, so footer and
    // buttons work from the same tally.
    syncTracks();
    const int marked = tally.marked(), unsaved = tally.unsaved();
    const bool statusActive = isStatusActive (juce::Time::getMillisecondCounter(), statusExpiry);

    constexpr float margin = 16.0f, messageX = 510.0f;
    // The columns must not run into each other: the selection text ends at 16 + 260 = 276 before
    // the next starts at 280, and that one ends at 500 before messageX. The message gets the rest
    // up to versionX, which is 1040 - 510 = 530 px in a window 1500 px wide.
    const auto footerText = [&footer] (float x, float width)
    { return R (x, footer.getY(), width, footer.getHeight()); };
    const float versionX = panel.getX() + 10.0f;
    g.setFont (brin::SharedGfx::font (11.5f, 0));
    g.setColour (palette::dimText);
    g.drawText (selectionSummary (marked, (int)tracks.size()), footerText (margin, 260), left, true);
    g.setColour (unsaved > 0 ? palette::caution : palette::dimText);
    g.drawText (unsavedSummary (unsaved), footerText (280, 220), left, true);
    g.setColour (statusActive ? palette::lightAccent : palette::dimText);
    juce::String message;
    // An active status message wins over progress, and progress wins over the pending analyses and
    // the editing hint. Only the front run is reported: as searching while it has a collector,
    // then as adding. The first test rules out an empty addingRuns, so front() is valid, and run
    // stays in scope for the last branch.
    if (statusActive || addingRuns.empty())
        message = footerMessage (statusActive, statusText, pendingAnalyses);
    else if (const auto& run = *addingRuns.front(); run.collector != nullptr)
        message = searchingProgress (run.collector->foundSoFar());
    else
        message = addingProgress (run.next, run.candidates.size());
    g.drawText (message, footerText (messageX, versionX - messageX), left, true);
    if (auto* app = juce::JUCEApplicationBase::getInstance())
    {
        g.setColour (palette::faintText);
        g.drawText (app->getApplicationVersion(), footerText (versionX, w - margin - versionX),
                    juce::Justification::centredRight, true);
    }
}

// Uses the visible rows for the box, because those are what the table shows. A drag over the view
// adds a faint fill and turns the outline to the accent colour.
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
    // The result is the outline of the dashes, 2 px thick with 8 px drawn and 6 px left out, so it
    // is filled rather than stroked. The lengths are given in pairs of dash and gap.
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (fileDragOver ? palette::accent : palette::dropHintOutline);
    g.fillPath (dashed);

    // The three texts are placed around the box's centre, from m - 52 to m + 32. The lowest box
    // dropHintBox lets through is 160 - 2 * 16 = 128 px high, 64 px either side of m, so they fit.
    const float m = box.getCentreY(), x = box.getX(), w = box.getWidth();
    const auto centred = juce::Justification::centred;
    brin::SharedGfx::drawText (g, juce::String::fromUTF8 ("⇣"), {x, m - 52, w, 36}, 30.0f, 1, palette::dropHintArrow,
                               centred, 0.0f);
    // This looks at all tracks, not the visible ones: a list whose tracks are all hidden still
    // gets the wording for adding more.
    const auto invitation = tracks.empty() ? juce::String::fromUTF8 ("Arrastra aquí tus masters o una carpeta")
                                           : juce::String::fromUTF8 ("Arrastra más temas aquí");
    brin::SharedGfx::drawText (g, invitation, {x, m - 12, w, 24}, 15.0f, 1, palette::dropHintText, centred, 0.0f);
    brin::SharedGfx::drawText (g, juce::String::fromUTF8 ("WAV · MP3 · FLAC · M4A · AIFF"), {x, m + 14, w, 18}, 12.0f,
                               0, palette::dimText, centred, 0.0f);
}

void Main::paintOverChildren (juce::Graphics&) {}

} // namespace sx::ui
