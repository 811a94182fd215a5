#pragma once

#include <juce_core/juce_core.h>

namespace sx::ui
{
// True for a path whose file extension is .jpg, .jpeg or .png in any case. A dot inside a folder name does
// not count as an extension.
bool isImageFile (const juce::String& path);
} // namespace sx::ui
