#pragma once

#include "platform/DesktopShell.h"

namespace sxtest
{

// Stands in for the desktop's programs: records what it was asked to show or open, and opens nothing.
struct RecordingShell final : sx::DesktopShell
{
    void revealFile (const juce::File& file) override { revealed.add (file); }
    bool openFolder (const juce::File& folder) override
    {
        folders.add (folder);
        return true;
    }
    bool openDocument (const juce::File& document) override
    {
        documents.add (document);
        return true;
    }
    bool openUrl (const juce::URL& address) override
    {
        urls.add (address.toString (false));
        return true;
    }

    juce::Array<juce::File> revealed, folders, documents;
    juce::StringArray urls;
};

} // namespace sxtest
