#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until the cover art commands land.

void Main::applyCoverFile (const juce::File&) {}

void Main::chooseCoverImage() {}

void Main::cropCoverToSquare() {}

void Main::showCoverSizeMenu() {}

void Main::removeCover() {}

} // namespace sx::ui
