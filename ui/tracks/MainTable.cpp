/*
 * Paints the rows and cells of the track table and turns clicks, keys and scrolling on it into
 * menus, removal and editing in place. Row numbers index visibleTracks and are checked against its
 * size before use; what outlives a call holds a track id instead, since filtering or removing
 * moves the rows. One cell editor is open at a time: editCell lays it over the cell,
 * listWasScrolled moves or commits it, and Return, focus loss or Escape ends it through
 * closeCellEditorLater, which destroys it in a later message.
 */
#include "ui/main/Main.h"

#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"
#include "ui/look/TextEditorStyle.h"
#include "ui/tracks/TrackCells.h"
#include "ui/widgets/Check.h"

namespace sx::ui
{

namespace
{

    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float height, int weight,
                   juce::Colour colour, float spacing = 0.0f)
    {
        brin::SharedGfx::drawText (g, text, box, height, weight, colour, juce::Justification::centredLeft, spacing);
    }

    juce::Rectangle<float> standardBox (int width, int height)
    {
        // Leaves 10 px free on both sides: a 120 px cell gives 100 px of text, and one under 20 px
        // gives none rather than a negative width.
        return {10.0f, 0.0f, (float)juce::jmax (width - 20, 0), (float)height};
    }

    void paintCover (juce::Graphics& g, const juce::Image& thumbnail)
    {
        const juce::Rectangle<float> box (8.0f, 9.0f, 40.0f, 40.0f);
        if (thumbnail.isValid())
        {
            // The shadow falls outside the box, so it is drawn before the rounded clip that would
            // cut it off.
            juce::DropShadow (juce::Colours::black, 6, {0, 2}).drawForRectangle (g, box.toNearestInt());
            juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (box, 5.0f);
            g.reduceClipRegion (clip);
            // Covers the whole box and keeps the proportions: an 80 x 40 thumbnail loses 20 px at
            // each side to the clip.
            g.drawImage (thumbnail, box, juce::RectanglePlacement::fillDestination);
            return;
        }
        g.setColour (palette::noCoverBox);
        g.fillRoundedRectangle (box, 5.0f);
        brin::SharedGfx::drawText (g, juce::String::fromUTF8 ("♪"), box, 15.0f, 0, palette::faintText,
                                   juce::Justification::centred, 0.0f);
    }

    void paintTitleAndFile (juce::Graphics& g, const TrackData& track, int width)
    {
        // Without a Title, titleLine gives the file name; the dim colour tells that fallback from
        // a real title.
        const bool hasTitle = track.sheet.fields[Title].isNotEmpty();
        drawText (g, titleLine (track), {10.0f, 10.0f, (float)(width - 14), 20.0f}, 13.0f, 1,
                  hasTitle ? palette::brightText : palette::dimText);
        drawText (g, fileLine (track), {10.0f, 30.0f, (float)(width - 14), 16.0f}, 10.5f, 0, palette::dimText);
    }

    void paintLoudness (juce::Graphics& g, const TrackData& track, int width, int height)
    {
        const auto text = loudnessText (track);
        const bool analysing = track.analysis.analysing;
        // Same limit as loudnessText: at -90 or below the cell shows the dash, so it stays dim.
        const bool measured = !analysing && track.analysis.ok && track.analysis.lufsIntegrated > -90.0f;
        drawText (g, text, standardBox (width, height), analysing ? 13.0f : 12.5f, 0,
                  measured ? palette::text : palette::dimText);
    }

    void paintFormatChip (juce::Graphics& g, const juce::String& format, int height)
    {
        const float chipWidth = brin::SharedGfx::font (10.0f, 2).getStringWidthFloat (format) + 16.0f;
        // The width follows the text and the height is fixed: a 60 px cell puts the 20 px chip at
        // y = 20.
        const juce::Rectangle<float> chip (10.0f, (float)height / 2.0f - 10.0f, chipWidth, 20.0f);
        g.setColour (palette::formatChip);
        g.fillRoundedRectangle (chip, 4.0f);
        brin::SharedGfx::drawText (g, format, chip, 10.0f, 2, palette::formatChipText, juce::Justification::centred,
                                   1.0f);
    }

    void paintSaveState (juce::Graphics& g, const TrackData& track, int width, int height)
    {
        const auto state = saveState (track);
        g.setColour (state.colour);
        g.fillEllipse (10.0f, (float)height / 2.0f - 4.0f, 8.0f, 8.0f);
        drawText (g, state.label, {24.0f, 0.0f, (float)(width - 26), (float)height}, 11.5f, 1, palette::text);
    }
} // namespace

int Main::getNumRows()
{
    return (int)visibleTracks.size();
}

void Main::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // JUCE may ask for the background of a row past the end of the list; it is striped like an
    // unmarked one.
    const bool marked = row >= 0 && row < (int)visibleTracks.size() && visibleTracks[(size_t)row]->data.marked;
    // The selection hides the mark's colour, and the mark hides the stripes.
    if (selected)
        g.fillAll (palette::accentTintedDark);
    else if (marked)
        g.fillAll (palette::markedRow);
    else
        g.fillAll (row % 2 != 0 ? palette::alternateRow : palette::listBackground);
    if (selected)
    {
        g.setColour (palette::accent);
        g.fillRect (0, 0, 3, height);
    }
    g.setColour (palette::rowLine);
    g.fillRect (0, height - 1, width, 1);
}

void Main::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Column ids start at 1 and columnCount is itself the last id, so the upper test is > and not
    // >=.
    if (row < 0 || row >= (int)visibleTracks.size() || columnId < markColumn || columnId > columnCount)
        return;
    const auto& track = *visibleTracks[(size_t)row];
    const auto& data = track.data;
    switch (columnId)
    {
        case markColumn:
            paintCheckBox (g, data.marked, width, height);
            break;
        case numberColumn:
            drawText (g, fieldCellText (data, columnId), standardBox (width, height), 12.5f, 0, palette::dimText);
            break;
        case coverColumn:
            paintCover (g, track.thumbnail);
            break;
        case titleColumn:
            paintTitleAndFile (g, data, width);
            break;
        case lufsColumn:
            paintLoudness (g, data, width, height);
            break;
        case formatColumn:
            paintFormatChip (g, data.info.format, height);
            break;
        case stateColumn:
            paintSaveState (g, data, width, height);
            break;
        // An id without a case of its own lands here too, so a column added to TrackColumn needs
        // its case or a text from fieldCellText.
        default: // artistColumn to keyColumn
            drawText (g, fieldCellText (data, columnId), standardBox (width, height), 12.5f, 0, palette::text);
            break;
    }
}

void Main::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    if (row < 0 || row >= (int)visibleTracks.size())
        return;
    auto& track = *visibleTracks[(size_t)row];
    if (columnId == markColumn)
    {
        // The flag flips before trackChanged, which takes the track out of the tally by its old
        // counted state and adds it with the new one. The refreshes follow so that they find the
        // new counts. No undo step is pushed, as the mark is not part of the sheet.
        track.data.marked = !track.data.marked;
        trackChanged (track);
        table.repaintRow (row);
        refreshSelectAllCheck();
        refreshInspector();
        refreshHeaderAndFooter();
    }
    else if (columnId > markColumn && columnId <= columnCount && e.mods.isRightButtonDown())
        showTrackMenu (track);
}

void Main::cellDoubleClicked (int row, int columnId, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int)visibleTracks.size())
        return;
    if (fieldForColumn (columnId) >= 0)
        editCell (row, columnId);
    else if (columnId == coverColumn)
        chooseCoverImage();
}

void Main::backgroundClicked (const juce::MouseEvent&) {}

juce::String Main::getCellTooltip (int row, int)
{
    if (row < 0 || row >= (int)visibleTracks.size())
        return {};
    return visibleTracks[(size_t)row]->data.path;
}

// Also called directly by filterKeepingSelection, when the same row number has come to hold
// another track and the table reports no change.
void Main::selectedRowsChanged (int)
{
    refreshInspectorHeader();
    refreshInspector();
    repaint();
}

void Main::deleteKeyPressed (int lastRowSelected)
{
    if (lastRowSelected < 0 || lastRowSelected >= (int)visibleTracks.size())
        return;
    // Goes through removeTracks, which asks first if the track has unsaved changes.
    removeTracks ({visibleTracks[(size_t)lastRowSelected]->id});
}

void Main::returnKeyPressed (int lastRowSelected)
{
    // No range check is needed here: editCell ignores a row outside the list, such as -1.
    editCell (lastRowSelected, titleColumn);
}

void Main::editCell (int row, int columnId)
{
    const int field = fieldForColumn (columnId);
    if (row < 0 || row >= (int)visibleTracks.size() || field < 0)
        return;
    const auto& track = *visibleTracks[(size_t)row];
    const int trackId = track.id;

    // Return acts on the selected row even when it is scrolled away: what is typed must be seen.
    table.scrollToEnsureRowIsOnscreen (row);
    // Taken after the scroll, because the position depends on how far the view is scrolled.
    const auto bounds = cellEditorBounds (row, columnId);

    auto editor = std::make_unique<juce::TextEditor>();
    auto previous = std::move (cellEditor);
    cellEditor = std::move (editor);
    cellEditorTrackId = trackId;
    cellEditorColumn = columnId;
    previous = nullptr; // the new editor has taken its place, so the old one's callbacks find nothing to do

    auto& ed = *cellEditor;
    styleTextEditor (ed, 13.0f);
    // Loads the field itself, not the text the cell draws: with an empty Title the cell shows the
    // file name but the editor opens empty, so the file name is not committed as a title.
    ed.setText (track.data.sheet.fields[(size_t)field], false);
    ed.setBounds (bounds);
    addAndMakeVisible (ed);
    // A component must be showing to take the focus, so this comes after addAndMakeVisible.
    ed.grabKeyboardFocus();
    ed.selectAll();

    juce::Component::SafePointer<Main> self (this);
    juce::Component::SafePointer<juce::TextEditor> edited (&ed);
    auto commit = [self, edited, trackId, field]
    {
        if (auto* main = self.getComponent())
            main->commitCellEdit (edited.getComponent(), trackId, field);
    };
    ed.onReturnKey = commit;
    // One edit may commit twice, by Return and then by focus loss. The second time the same text
    // already equals the field, so no further undo step is pushed.
    ed.onFocusLost = commit;
    ed.onEscapeKey = [self, edited]
    {
        if (auto* main = self.getComponent())
            main->cancelCellEdit (edited.getComponent());
    };
}

// Works the cell's place out in this component's coordinates, also for a row scrolled out of view,
// where the table may have no component to ask.
juce::Rectangle<int> Main::cellEditorBounds (int row, int columnId)
{
    auto& header = table.getHeader();
    // JUCE shifts the header along with horizontal scrolling, so its x already holds that offset.
    int x = table.getX() + header.getX();
    // Adds up the widths in id order, which is right only while the columns are shown in that
    // order.
    for (int id = markColumn; id < columnId; ++id)
        if (header.isColumnVisible (id))
            x += header.getColumnWidth (id);
    const auto* viewport = table.getViewport();
    const int rowHeight = table.getRowHeight();
    // With 60 px rows, row 5 and the view scrolled by 120, the editor starts 5 * 60 - 120 + 12 =
    // 192 px below the viewport's top.
    const int y = table.getY() + viewport->getY() + row * rowHeight - viewport->getViewPositionY() + 12;
    return {x + 4, y, juce::jmax (header.getColumnWidth (columnId) - 8, 0), juce::jmax (rowHeight - 24, 0)};
}

void Main::listWasScrolled()
{
    if (cellEditor == nullptr)
        return;
    // Looked up by id, since the row may have moved; it stays -1 when the track is no longer in
    // the filtered list.
    int row = -1;
    for (size_t i = 0; i < visibleTracks.size(); ++i)
        if (visibleTracks[i]->id == cellEditorTrackId)
            row = (int)i;
    // The viewport's bounds are relative to the table; adding the table's position makes them
    // comparable with cellEditorBounds.
    const auto listArea = table.getViewport()->getBounds() + table.getPosition();
    // The whole editor must fit in the list area: a cell cut by its edge commits as well. Bounds
    // computed for row -1 are not used.
    if (const auto bounds = cellEditorBounds (row, cellEditorColumn); row >= 0 && listArea.contains (bounds))
        cellEditor->setBounds (bounds);
    else // its row has left the list's view: what was typed is kept rather than left editing out of sight
        commitCellEdit (cellEditor.get(), cellEditorTrackId, fieldForColumn (cellEditorColumn));
}

void Main::commitCellEdit (juce::TextEditor* editor, int trackId, int field)
{
    // Only the editor that is open now commits: a late callback of a replaced one would write its text elsewhere.
    if (cellEditor == nullptr || editor != cellEditor.get())
        return;
    const auto text = editor->getText().trim();
    // The track may have been removed meanwhile; then nothing is stored, but the editor still
    // closes.
    if (auto* track = findTrack (trackId); track != nullptr && text != track->data.sheet.fields[(size_t)field])
    {
        // The step must exist before trackChanged, whose recount saves the old sheet into the
        // newest step.
        pushUndo();
        track->data.sheet.fields[(size_t)field] = text;
        trackChanged (*track);
    }
    closeCellEditorLater (editor, true);
}

void Main::cancelCellEdit (juce::TextEditor* editor)
{
    if (cellEditor == nullptr || editor != cellEditor.get())
        return;
    // Nothing was stored, so the list needs no refresh.
    closeCellEditorLater (editor, false);
}

void Main::closeCellEditorLater (juce::TextEditor* editor, bool thenRefresh)
{
    // Never from inside the editor's own callback; and only this editor, which may be gone or replaced by then.
    juce::Component::SafePointer<Main> self (this);
    juce::Component::SafePointer<juce::TextEditor> closing (editor);
    juce::MessageManager::callAsync (
        [self, closing, thenRefresh]
        {
            auto* main = self.getComponent();
            if (main == nullptr)
                return;
            // The null test matters: an editor already gone would otherwise equal an empty
            // cellEditor.
            if (closing != nullptr && main->cellEditor.get() == closing.getComponent())
            {
                auto doomed = std::move (main->cellEditor); // empty first: its focus loss then commits nothing
                doomed = nullptr;
                main->takeFocusLeftByEditor(); // a focused editor takes the focus with it when it goes
            }
            // Runs even if the editor was gone or replaced, so the committed text reaches the
            // list.
            if (thenRefresh)
                main->refreshList();
        });
}

} // namespace sx::ui
