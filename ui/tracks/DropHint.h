#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sx::ui
{

// A transparent layer over the track table for the drop hint: the table paints an opaque background, so a hint
// painted by the main view itself would lie underneath it. Clicks and file drags go through to the table.
class DropHint final : public juce::Component
{
public:
    DropHint();

    // Called with the graphics context in the coordinates of this layer's parent.
    std::function<void (juce::Graphics&)> onPaint;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropHint)
};

} // namespace sx::ui
