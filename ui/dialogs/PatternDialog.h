#pragma once

#include "ui/widgets/Btn.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{

class Main;

// The rename (mode true) and tags-from-name (mode false) dialog: a pattern, a live preview of the target tracks
// and "Aplicar". It asks the main view for the targets whenever it paints or applies, and lives in its own
// window, so it holds the view through a safe pointer: a view that is gone leaves it inert.
class PatternDialog final : public juce::Component
{
public:
    PatternDialog (Main* mainView, bool renameMode);
    ~PatternDialog() override;

    // Shown instead of renaming while a save runs.
    static constexpr const char* waitForSaveText = "Espera a que termine el guardado para renombrar";

    void paint (juce::Graphics& g) override;
    void resized() override;

    void apply();
    void closeDialog();

private:
    friend struct PatternDialogTestAccess; // tests/support/PatternDialogTestAccess.h

    juce::Component::SafePointer<Main> main;
    bool mode;
    juce::TextEditor patternEditor;
    Btn applyButton;
    Btn cancelButton;

    void applyRenames();
    void applyFill();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternDialog)
};

} // namespace sx::ui
