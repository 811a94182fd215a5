#pragma once

#include <juce_core/juce_core.h>

namespace sx::ui
{

// The maker's web site: where "Guía rápida" goes without a guide beside the program, and the about box's last line.
extern const char* const makerWebSite;

// The product version, as the application reports it.
extern const char* const productVersion;

// The about box's text: product and version, the tag library and the MP3 encoder with their licences, the encoder's
// shared library as this program loads it, and the maker's site.
juce::String aboutText();

} // namespace sx::ui
