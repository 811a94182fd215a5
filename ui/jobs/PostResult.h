#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::ui
{

// Hands a job's outcome to the message thread. The call runs with the owner only if the owner still exists then;
// otherwise it is dropped whole, so nothing it carries (a completion callable, say) is ever called.
template <typename Owner, typename Result> void postResult (juce::Component::SafePointer<Owner> owner, Result result)
{
    juce::MessageManager::callAsync (
        [owner, result = std::move (result)]() mutable
        {
            if (auto* o = owner.getComponent())
                result (*o);
        });
}

} // namespace sx::ui
