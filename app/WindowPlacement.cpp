#include "app/WindowPlacement.h"

#include "platform/WindowMaximise.h"

namespace
{
constexpr int tickMs = 25;
constexpr int frameWaitTicks = 5000 / tickMs;
// The window manager may still act on the window's first placement for a moment after framing it.
constexpr int ticksToSettle = 200 / tickMs;
} // namespace

std::optional<WindowState> WindowState::fromString (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, false);
    tokens.removeEmptyStrings();
    WindowState state;
    state.maximised = tokens[0] == "fs";
    const int first = state.maximised ? 1 : 0;
    if (tokens.size() < first + 4)
        return {};
    state.bounds = {tokens[first].getIntValue(), tokens[first + 1].getIntValue(), tokens[first + 2].getIntValue(),
                    tokens[first + 3].getIntValue()};
    if (state.bounds.isEmpty())
        return {};
    return state;
}

juce::String WindowState::toString() const
{
    return (maximised ? "fs " : "") + bounds.toString();
}

WindowPlacement::WindowPlacement (juce::ResizableWindow& w)
    : window (w)
{
}

WindowPlacement::~WindowPlacement()
{
    stopTimer();
}

void WindowPlacement::restore (const WindowState& state)
{
    // JUCE's restore keeps the bounds on the screens; the maximised state is ours to restore.
    window.restoreWindowStateFromString (state.bounds.toString());
    target = {window.getBounds(), state.maximised};
    normal = target.bounds;
    ticksUntilGivingUp = frameWaitTicks;
    ticksInPlace = 0;
    startTimer (tickMs);
}

void WindowPlacement::timerCallback()
{
    auto* peer = window.getPeer();
    if (peer == nullptr || !peer->getFrameSizeIfPresent())
    {
        // Unframed: no window manager, and the bounds set before mapping hold.
        if (--ticksUntilGivingUp <= 0)
            finishRestoring (false);
        return;
    }
    if (isMaximised())
    {
        stopTimer(); // maximised by the user already: the window manager keeps the bounds to come back to
        return;
    }
    if (window.getBounds() != target.bounds)
    {
        window.setBounds (target.bounds);
        ticksInPlace = 0;
    }
    else if (++ticksInPlace >= ticksToSettle)
    {
        finishRestoring (true);
    }
}

void WindowPlacement::finishRestoring (bool framed)
{
    stopTimer();
    if (auto* peer = window.getPeer(); framed && target.maximised && peer != nullptr)
        sx::requestWindowMaximised (peer->getNativeHandle(), true);
}

bool WindowPlacement::isMaximised() const
{
    auto* peer = window.getPeer();
    return peer != nullptr && sx::isWindowMaximised (peer->getNativeHandle());
}

void WindowPlacement::boundsChanged()
{
    if (!isTimerRunning() && !isMaximised())
        normal = window.getBounds();
}

WindowState WindowPlacement::current() const
{
    if (isTimerRunning())
        return target; // not placed yet
    const bool maximised = isMaximised();
    return {maximised ? normal : window.getBounds(), maximised};
}
