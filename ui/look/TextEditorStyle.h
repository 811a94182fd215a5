#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{
// The application's editor style: Regular Poppins at fontSize, 10 px left indent, vertically centred text,
// the dark field background, no select-all on focus.
void styleTextEditor (juce::TextEditor& editor, float fontSize);
} // namespace sx::ui
