/*
 * Asks the dynamic linker which file holds lame_init, and falls back to a fixed name when it
 * cannot tell.
 */
#include "platform/LameLibrary.h"

#include <dlfcn.h>
#include <lame/lame.h>

namespace sx
{

juce::String lameLibraryFileName()
{
    Dl_info info{};
    if (dladdr (reinterpret_cast<void*> (&lame_init), &info) != 0 && info.dli_fname != nullptr)
        return juce::File (juce::String::fromUTF8 (info.dli_fname)).getFileName();
    return "libmp3lame.so.0";
}

} // namespace sx
