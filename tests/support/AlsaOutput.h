#pragma once

#include "support/TempHome.h"

namespace sxtest
{

// Points ALSA's default output at a device of the test's choosing for the object's lifetime, through a
// configuration file of its own (ALSA_CONFIG_PATH), whatever sound cards the machine has. Create it before the
// audio device manager that should see it.
class AlsaOutput final
{
public:
    enum Kind
    {
        nullDevice, // takes and discards samples as fast as they come, far faster than real time
        noDevice    // a default that cannot be opened, as on a machine without a sound card
    };

    explicit AlsaOutput (Kind kind);
    ~AlsaOutput();

private:
    TempDir dir;
    juce::String previous;
    bool hadPrevious;
    JUCE_DECLARE_NON_COPYABLE (AlsaOutput)
};

} // namespace sxtest
