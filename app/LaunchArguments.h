#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The program's arguments sorted before JUCE sees them: JUCE turns every argument into a juce::String unchecked, and
// one path that is not UTF-8 (a Latin-1 name from an old archive) corrupts memory on its way through the command line.
struct LaunchArguments
{
    // argv[0] and the arguments that are text, in order, as JUCEApplicationBase::main takes them.
    std::vector<const char*> usable;
    // The others, as a user can read them (see sx::utf8ForDisplay).
    juce::StringArray unreadable;
};

// workingFolder is the process's, as bytes, or null when it is not known: a relative path is usable only when the
// folder's name is text too.
LaunchArguments sortLaunchArguments (int argc, const char* const* argv, const char* workingFolder);

// getcwd(), as bytes; empty when it cannot be had.
std::string currentWorkingFolder();
