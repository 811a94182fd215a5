#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{

// Tells the user, in a warning box over owner, which files were not opened because their names are not text
// (see sx::utf8ForDisplay for how such a name reads). Nothing for an empty list.
void showUnreadableNames (const juce::StringArray& names, juce::Component* owner);

// The box's text: at most a few names, one a line, then how many more there are, then what to do.
juce::String unreadableNamesMessage (const juce::StringArray& names);

} // namespace sx::ui
