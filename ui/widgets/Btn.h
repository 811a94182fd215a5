#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sx::ui
{
// A text button drawn by the look; a primary one gets the violet gradient and a Bold caption.
class Btn final : public juce::TextButton
{
public:
    Btn (const juce::String& text, std::function<void()> onClick, bool primary);
};
} // namespace sx::ui
