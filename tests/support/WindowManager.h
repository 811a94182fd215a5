#pragma once

#include "support/TempHome.h"

#include <juce_core/juce_core.h>

namespace sxtest
{

// Runs openbox on the test's display for the object's lifetime, so that windows are framed, placed and focused as
// on a desktop. own-display.sh gives every test process a display of its own, so no other window manager is there.
class WindowManager final
{
public:
    WindowManager();
    ~WindowManager();

    // True once openbox manages the display.
    bool isRunning();

private:
    TempDir dir;
    juce::ChildProcess openbox;
    bool ready = false;
    JUCE_DECLARE_NON_COPYABLE (WindowManager)
};

} // namespace sxtest
