/*
 * Sets up a text button with its click action, a hand cursor and, if primary, a property marking
 * it.
 */
#include "ui/widgets/Btn.h"

namespace sx::ui
{
Btn::Btn (const juce::String& caption, std::function<void()> onClickFn, bool primary)
    : juce::TextButton (caption)
{
    onClick = std::move (onClickFn);
    if (primary)
        getProperties().set ("primary", true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
} // namespace sx::ui
