#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>

namespace sxbench
{

// Runs a benchmark that builds the real main view with HOME in a throw-away folder, so its settings never touch
// the user's; the folder's "masters" child is the benchmark's working folder.
inline int runWithThrowawayHome (const std::function<int (const juce::File& workFolder)>& run)
{
    const juce::File home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("sondrix-bench-" + juce::Uuid().toDashedString()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_DOCUMENTS_DIR");
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (home.getChildFile ("masters"));
    }
    home.deleteRecursively();
    return result;
}

} // namespace sxbench
