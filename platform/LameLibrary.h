#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// The file name of the shared library the MP3 encoder runs on, as loaded ("libmp3lame.so.0").
juce::String lameLibraryFileName();

} // namespace sx
