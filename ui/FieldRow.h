#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{

class Main;

// One inspector row: apply-to-all box, caption, editor and, on two rows, an extra button.
class FieldRow final : public juce::Component
{
public:
    FieldRow (int field, Main& main);

    const int fieldIndex; // the sx::Field the row shows and edits

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FieldRow)
};

} // namespace sx::ui
