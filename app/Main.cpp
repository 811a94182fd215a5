/*
 * Sorts the arguments, then starts JUCE with the usable ones.
 */
#include "app/LaunchArguments.h"
#include "app/SondrixApp.h"

// JUCE's START_JUCE_APPLICATION, with the arguments sorted first so that only text reaches juce::String.
namespace
{
// Carries the names to juce_CreateApplication, which takes no parameters, so main fills it before
// JUCE runs.
juce::StringArray unreadableArguments;
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new SondrixApp (unreadableArguments);
}

int main (int argc, char* argv[])
{
    const auto workingFolder = currentWorkingFolder();
    auto arguments = sortLaunchArguments (argc, argv, workingFolder.empty() ? nullptr : workingFolder.c_str());
    unreadableArguments = arguments.unreadable;
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    // The closing null is not counted: a program name and two usable arguments make size 4, argc
    // 3.
    return juce::JUCEApplicationBase::main ((int)arguments.usable.size() - 1, arguments.usable.data());
}
