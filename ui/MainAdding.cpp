#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until adding files lands; until then drops are refused.

void Main::addFiles (const juce::Array<juce::File>&) {}

void Main::chooseFilesToAdd() {}

void Main::chooseFolderToAdd() {}

bool Main::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void Main::fileDragEnter (const juce::StringArray&, int, int) {}

void Main::fileDragExit (const juce::StringArray&) {}

void Main::filesDropped (const juce::StringArray&, int, int) {}

} // namespace sx::ui
