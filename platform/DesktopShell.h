#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// The desktop's own programs: the file manager and the default handlers of documents and web addresses. Every
// hand-over to them goes through here, so tests can put a recorder in the system's place.
class DesktopShell
{
public:
    virtual ~DesktopShell() = default;

    // Shows the file in the file manager (on this desktop: opens the folder holding it).
    virtual void revealFile (const juce::File& file) = 0;
    // Opens a folder in the file manager, or a document in its default program; false when nothing could start.
    virtual bool openFolder (const juce::File& folder) = 0;
    virtual bool openDocument (const juce::File& document) = 0;
    virtual bool openUrl (const juce::URL& address) = 0;

    // The one in use: the system's, unless a replacement is installed.
    static DesktopShell& get();

    // Installs a replacement for as long as this object lives (tests). Not nestable across threads.
    class ScopedReplacement final
    {
    public:
        explicit ScopedReplacement (DesktopShell& replacement);
        ~ScopedReplacement();

    private:
        DesktopShell* previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };
};

} // namespace sx
