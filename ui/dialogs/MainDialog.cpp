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
    options.content.setOwned (dialog.release());
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    // Its own title bar, with the close button alone: a window manager's bar may add minimise and maximise
    // buttons to a fixed-size window whatever the window asks for (openbox does).
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.launchAsync();
}

} // namespace sx::ui
