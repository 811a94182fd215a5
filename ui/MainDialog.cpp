#include "ui/Main.h"

#include "ui/PatternDialog.h"

namespace sx::ui
{

// Placeholders until the rename and tags-from-name dialog lands.

void Main::openRenameDialog() {}

void Main::openTagsFromNameDialog() {}

void Main::showPatternDialog (std::unique_ptr<PatternDialog>, const juce::String&) {}

} // namespace sx::ui
