#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// A window's remembered place, as "ventana.txt" holds it: the bounds of its client area while it is not maximised,
// as four numbers, prefixed with "fs " while it is maximised (the text of JUCE's own window state).
struct WindowState
{
    juce::Rectangle<int> bounds;
    bool maximised = false;

    // Nothing for an empty or unreadable text. The " frame ..." part JUCE adds on Linux is ignored.
    static std::optional<WindowState> fromString (const juce::String& text);
    juce::String toString() const;
};

// Puts a top-level window where a remembered state says, and keeps its normal bounds while it is maximised. Under a
// window manager a window placed before it is mapped comes out moved or smaller by its frame, and JUCE's own restore
// never maximises it: the remembered bounds are put back once the window manager has framed the window, and only
// then is it maximised.
class WindowPlacement final : private juce::Timer
{
public:
    explicit WindowPlacement (juce::ResizableWindow& window);
    ~WindowPlacement() override;

    // Before the window is shown. Keeps the bounds on the screens that exist.
    void restore (const WindowState& state);
    // From the window's moved() and resized().
    void boundsChanged();
    // What to remember now.
    WindowState current() const;

private:
    void timerCallback() override;
    void finishRestoring (bool framed);
    bool isMaximised() const;

    juce::ResizableWindow& window;
    WindowState target;          // the state being restored
    juce::Rectangle<int> normal; // the client bounds to come back to from maximised
    int ticksUntilGivingUp = 0;  // without a window manager no frame ever comes
    int ticksInPlace = 0;

    JUCE_DECLARE_NON_COPYABLE (WindowPlacement)
};
