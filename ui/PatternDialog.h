#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{

class Main;

// The rename (mode true) and tags-from-name (mode false) dialog.
class PatternDialog final : public juce::Component
{
public:
    PatternDialog (Main* mainView, bool renameMode);

private:
    Main* main;
    bool mode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternDialog)
};

} // namespace sx::ui
