#include "ui/widgets/ClickForwarder.h"

namespace sx::ui
{

ClickForwarder::ClickForwarder (juce::Component& watched, std::function<void()> onClick)
    : component (watched)
    , action (std::move (onClick))
{
    component.addMouseListener (this, false);
}

ClickForwarder::~ClickForwarder()
{
    component.removeMouseListener (this);
}

void ClickForwarder::mouseUp (const juce::MouseEvent& e)
{
    // A press released outside the component is no click.
    if (action && e.mouseWasClicked() && component.getLocalBounds().contains (e.getPosition()))
        action();
}

} // namespace sx::ui
