/*
 * Turns what the user does in the inspector rows into changes of the tracks' sheets. Typing,
 * numbering and the genre menu each take an undo snapshot before the first change; ticking an
 * apply-to-all box only alters the settings. fillingInspector separates the program's own fills
 * from typing.
 */
#include "ui/insp/FieldRow.h"
#include "ui/main/Main.h"
#include "ui/main/MainLayout.h"

namespace sx::ui
{

namespace
{
    // Item firstGenreItem + i of the genre menu is genres[i].
    enum GenreMenuItem
    {
        firstGenreItem = 1
    };

    constexpr const char* genres[] = {
        "Reggaetón", "Urbano Latino", "Trap Latino", "Trap",     "Dembow", "Pop Latino", "Pop",
        "R&B",       "Hip Hop",       "Drill",       "Afrobeat", "Salsa",  "Cumbia",     "Bachata",
        "Merengue",  "Electrónica",   "House",       "Corridos", "Rock",   "Balada",
    };
} // namespace

void Main::onFieldEdited (FieldRow& row)
{
    // Only what is typed into the focused editor counts; the inspector's own fills never do.
    if (fillingInspector || !row.editor.hasKeyboardFocus (true))
        return;

    // Typing "abc" calls this three times, but only the "a" takes a snapshot.
    if (!row.isEditing())
    {
        pushUndo(); // one snapshot per editing pass
        row.setEditing (true);
    }
    applyField (row.fieldIndex, storedFieldInput (row.fieldIndex, row.editor.getText()));
    repaint (layoutMain (getWidth(), getHeight()).exampleName); // it shows the edited sheet as it is typed
    // Losing the focus ends the pass, so the next typing gets its own snapshot. The row owns the
    // editor, so the reference stays valid as long as the callback can run.
    row.editor.onFocusLost = [&row] { row.setEditing (false); };
}

void Main::onApplyToAllChanged (FieldRow& row)
{
    // Row 3 has the bit 8: ticking sets it, clearing removes it, and the other rows' bits stay.
    const int bit = 1 << row.fieldIndex;
    settings.allMask = row.applyToAll.ticked ? (settings.allMask | bit) : (settings.allMask & ~bit);
    settings.save();
    refreshInspector();
}

void Main::numberTracks()
{
    const auto marked = getMarkedTracks();
    if (marked.empty())
    {
        showStatus ("Marca los temas que quieres numerar");
        return;
    }

    pushUndo();
    const int total = (int)marked.size();
    int number = 0;
    // Walks the whole list so that numbers follow its order. With three marked tracks they get 1,
    // 2 and 3, each with a total of 3; unmarked ones between them use up no number.
    for (auto& track : tracks)
    {
        if (!track->data.marked)
            continue;
        track->data.sheet.fields[TrackNumber] = juce::String (++number);
        track->data.sheet.trackTotal = total;
        trackChanged (*track);
    }
    refreshList();
    showStatus ("Pistas numeradas del 1 al " + juce::String (total));
}

void Main::showGenreMenu (FieldRow& row)
{
    juce::PopupMenu menu;
    for (int i = 0; i < (int)std::size (genres); ++i)
        menu.addItem (firstGenreItem + i, juce::String::fromUTF8 (genres[i]));

    showMenuFor (menu, row.extra.get(), &Main::handleGenreMenu);
}

void Main::handleGenreMenu (int itemId)
{
    if (itemId < firstGenreItem || itemId >= firstGenreItem + (int)std::size (genres))
        return;

    const auto genre = juce::String::fromUTF8 (genres[itemId - firstGenreItem]);
    pushUndo();
    // The flag and the false passed to setText both keep this fill from counting as typing, so the
    // genre is applied once, by applyField below, under the one snapshot above.
    fillingInspector = true;
    for (auto& row : fieldRows)
        if (row->fieldIndex == Genre)
            row->editor.setText (genre, false);
    fillingInspector = false;
    applyField (Genre, genre);
    refreshList();
}

} // namespace sx::ui
