#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Never let a test reach the real user's Documents folder.
    // A unique name: ctest runs many test processes at once, and a shared folder would be deleted under the others.
    const juce::File home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("sondrix-home-" + juce::Uuid().toDashedString()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");

    // JUCE sets up Xlib threading and its own X error handlers only for a standalone application. Without them a
    // top-level window on a display without a window manager ends the process with an Xlib error (a property
    // request for an atom only a window manager creates), so present the tests as one.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
