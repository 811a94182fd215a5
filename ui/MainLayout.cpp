#include "ui/Main.h"

namespace sx::ui
{

// Placeholder until the layout lands: an empty dark view with its children unplaced.

void Main::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff131317));
}

void Main::paintOverChildren (juce::Graphics&) {}

void Main::resized() {}

} // namespace sx::ui
