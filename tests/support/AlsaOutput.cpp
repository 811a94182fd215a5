#include "support/AlsaOutput.h"

#include <cstdlib>

namespace sxtest
{

AlsaOutput::AlsaOutput (Kind kind)
    : hadPrevious (std::getenv ("ALSA_CONFIG_PATH") != nullptr)
{
    if (hadPrevious)
        previous = std::getenv ("ALSA_CONFIG_PATH");

    // The system configuration first, then our default over it. A new configuration path makes ALSA read its
    // configuration again even when an earlier test of this process loaded another one.
    const auto config = dir.file ("asound.conf");
    const juce::String device = kind == nullDevice ? "type null" : "type hw\n    card 97";
    config.replaceWithText ("</usr/share/alsa/alsa.conf>\npcm.!default {\n    " + device +
                            "\n}\nctl.!default {\n    type hw\n    card 97\n}\n");
    setenv ("ALSA_CONFIG_PATH", config.getFullPathName().toRawUTF8(), 1);
}

AlsaOutput::~AlsaOutput()
{
    if (hadPrevious)
        setenv ("ALSA_CONFIG_PATH", previous.toRawUTF8(), 1);
    else
        unsetenv ("ALSA_CONFIG_PATH");
}

} // namespace sxtest
