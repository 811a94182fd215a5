#pragma once

#include <juce_core/juce_core.h>

namespace sxtest
{

// A fresh temporary folder, deleted with the object.
class TempDir final
{
public:
    TempDir();
    ~TempDir();

    const juce::File& get() const { return dir; }
    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

private:
    juce::File dir;
    JUCE_DECLARE_NON_COPYABLE (TempDir)
};

// Points HOME at a fresh folder for the test's lifetime, so the per-user folder is a temporary one.
class TempHome final
{
public:
    TempHome();
    ~TempHome();

    juce::File documents() const;

private:
    TempDir home;
    juce::String previous;
    JUCE_DECLARE_NON_COPYABLE (TempHome)
};

} // namespace sxtest
