#include "platform/DesktopShell.h"

namespace sx
{

namespace
{
    // Through JUCE, which hands everything to xdg-open here.
    class SystemShell final : public DesktopShell
    {
    public:
        void revealFile (const juce::File& file) override { file.revealToUser(); }
        bool openFolder (const juce::File& folder) override { return folder.isDirectory() && folder.startAsProcess(); }
        bool openDocument (const juce::File& document) override
        {
            return document.existsAsFile() && document.startAsProcess();
        }
        bool openUrl (const juce::URL& address) override { return address.launchInDefaultBrowser(); }
    };

    DesktopShell* replacement = nullptr;
} // namespace

DesktopShell& DesktopShell::get()
{
    static SystemShell system;
    return replacement != nullptr ? *replacement : system;
}

DesktopShell::ScopedReplacement::ScopedReplacement (DesktopShell& shell)
    : previous (replacement)
{
    replacement = &shell;
}

DesktopShell::ScopedReplacement::~ScopedReplacement()
{
    replacement = previous;
}

} // namespace sx
