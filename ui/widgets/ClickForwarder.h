#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sx::ui
{

// Calls an action when the watched component is clicked, for components without a click callback of their own
// (the export progress bar). Listens for as long as it lives; it must not outlive the component.
class ClickForwarder final : public juce::MouseListener
{
public:
    ClickForwarder (juce::Component& watched, std::function<void()> onClick);
    ~ClickForwarder() override;

    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::Component& component;
    std::function<void()> action;

    JUCE_DECLARE_NON_COPYABLE (ClickForwarder)
};

} // namespace sx::ui
