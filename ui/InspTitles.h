#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace sx::ui
{

class Main;

// Paints the inspector's section headings and the current track's readouts, laid over the inspector content behind
// its widgets; clicks go through to them.
class InspTitles final : public juce::Component
{
public:
    explicit InspTitles (Main& mainView);

private:
    Main& main;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InspTitles)
};

std::unique_ptr<InspTitles> createInspTitles (Main& main);

} // namespace sx::ui
