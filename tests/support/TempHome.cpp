/*
 * Ties a temporary folder, and the HOME that points into one, to an object's lifetime.
 */
#include "support/TempHome.h"

#include <cstdlib>

namespace sxtest
{

// Unique per object: ctest runs the test processes in parallel.
TempDir::TempDir()
    : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getChildFile ("sondrix-test-" + juce::Uuid().toDashedString()))
{
    dir.createDirectory();
}

TempDir::~TempDir()
{
    dir.deleteRecursively();
}

TempHome::TempHome()
    : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
{
    setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
}

TempHome::~TempHome()
{
    // The folder member is destroyed after this body has run, so HOME has left it before it is
    // deleted.
    setenv ("HOME", previous.toRawUTF8(), 1);
}

juce::File TempHome::documents() const
{
    return home.get().getChildFile ("Documents");
}

} // namespace sxtest
