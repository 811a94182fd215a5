#include "ui/main/Main.h"

#include "ui/dialogs/PatternDialog.h"
#include "ui/look/Palette.h"

namespace sx::ui
{

void Main::openRenameDialog()
{
    if (getTargetTracks().empty())
    {
        showStatus ("Primero agrega tus masters");
        return;
    }
    // Renaming under a running save would let the save bring the old name back.
    if (saving)
    {
        showStatus (PatternDialog::waitForSaveText);
        return;
    }
    showPatternDialog (std::make_unique<PatternDialog> (this, true), "SONDRIX - Renombrar");
}

void Main::openTagsFromNameDialog()
{
    if (getTargetTracks().empty())
    {
        showStatus ("Primero agrega tus masters");
        return;
    }
    showPatternDialog (std::make_unique<PatternDialog> (this, false), "SONDRIX - Tags desde nombre");
}

void Main::showPatternDialog (std::unique_ptr<PatternDialog> dialog, const juce::String& title)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = palette::listBackground;
    const int width = dialog->getWidth(), height = dialog->getHeight();
    options.content.setOwned (dialog.release());
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    auto* window = options.launchAsync();
    // JUCE switches to the native title bar after sizing the window for its own one, which leaves the content
    // taller and wider than it asked for: give the content its own size back.
    window->setContentComponentSize (width, height);
    window->centreAroundComponent (this, window->getWidth(), window->getHeight());
}

} // namespace sx::ui
