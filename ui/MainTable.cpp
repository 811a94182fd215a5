/*
 * Gives the table its row count from visibleTracks, the filtered list, so a change to that list
 * has to be followed by table.updateContent(); clicks, keys and cell painting do nothing, and
 * tooltips are empty.
 */
#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until the track table lands.

int Main::getNumRows()
{
    return (int)visibleTracks.size();
}

void Main::paintRowBackground (juce::Graphics&, int, int, int, bool) {}

void Main::paintCell (juce::Graphics&, int, int, int, int, bool) {}

void Main::cellClicked (int, int, const juce::MouseEvent&) {}

void Main::cellDoubleClicked (int, int, const juce::MouseEvent&) {}

void Main::backgroundClicked (const juce::MouseEvent&) {}

juce::String Main::getCellTooltip (int, int)
{
    return {};
}

void Main::selectedRowsChanged (int) {}

void Main::deleteKeyPressed (int) {}

void Main::returnKeyPressed (int) {}

} // namespace sx::ui
