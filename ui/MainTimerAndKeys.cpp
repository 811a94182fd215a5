#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until the timer, the shortcuts and the button captions land.

void Main::timerCallback() {}

bool Main::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

void Main::refreshButtons() {}

} // namespace sx::ui
