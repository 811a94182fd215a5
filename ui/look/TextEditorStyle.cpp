#include "ui/look/TextEditorStyle.h"

#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"

namespace sx::ui
{
void styleTextEditor (juce::TextEditor& editor, float fontSize)
{
    // Also restyles text already in the editor, not only text typed later.
    editor.applyFontToAllText (brin::SharedGfx::font (fontSize, 0), true);
    editor.setIndents (10, 0);
    editor.setJustification (juce::Justification::centredLeft);
    editor.setColour (juce::TextEditor::backgroundColourId, palette::fieldBackground);
    editor.setSelectAllWhenFocused (false);
}
} // namespace sx::ui
