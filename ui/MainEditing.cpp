/*
 * Reports no current track and empty lists of marked and target tracks, and ignores every edit, so
 * callers have to cope with null and with nothing to act on.
 */
#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until selection, undo and field editing land.

Track* Main::getCurrentTrack()
{
    return nullptr;
}

std::vector<Track*> Main::getMarkedTracks()
{
    return {};
}

std::vector<Track*> Main::getTargetTracks()
{
    return {};
}

void Main::pushUndo() {}

void Main::undo() {}

void Main::applyField (int, const juce::String&) {}

void Main::setCover (const CoverArt&) {}

void Main::refreshHeaderAndFooter() {}

void Main::showStatus (const juce::String&) {}

void Main::refreshList() {}

} // namespace sx::ui
