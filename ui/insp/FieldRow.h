#pragma once

#include "ui/widgets/Check.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sx::ui
{

class Main;

// The caption of a sheet field in the inspector; indices outside 0..16 are clamped.
juce::String fieldCaption (int field);

// What typing text into the row of a field stores: trimmed, and digits only on the TrackNumber row.
juce::String storedFieldInput (int field, const juce::String& typed);

// One inspector row: apply-to-all box, caption, editor and, on two rows, an extra button. The main view fills it
// (its refresh) and receives its edits.
class FieldRow final : public juce::Component
{
public:
    FieldRow (int field, Main& main);

    void resized() override;

    const int fieldIndex; // the sx::Field the row shows and edits
    Check applyToAll;
    juce::Label caption;
    juce::TextEditor editor;
    std::unique_ptr<juce::Component> extra; // "AUTO" on TrackNumber, "▾" on Genre

    // True from the first accepted change of an editing pass until the editor loses keyboard focus.
    bool isEditing() const;
    void setEditing (bool editing);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FieldRow)
};

} // namespace sx::ui
