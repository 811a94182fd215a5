#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sx::ui
{
// A 16 x 16 check box centred in its bounds. Owners read and set `ticked` directly.
class Check final : public juce::Component, public juce::SettableTooltipClient
{
public:
    Check() = default;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onChange; // after each click, with `ticked` already changed
    bool ticked = false;
};

// The check box's drawing, centred in a width x height area: the table's mark column draws the same box.
void paintCheckBox (juce::Graphics& g, bool ticked, int width, int height);
} // namespace sx::ui
