/*
 * Shows the application menu and carries out the chosen item. The menu opens asynchronously, so
 * showAppMenu returns at once and the choice reaches handleAppMenu later as an item id. Folder,
 * guide and web page go out through DesktopShell, while the about box is a JUCE message box.
 */
#include "ui/main/Main.h"

#include "platform/DesktopShell.h"
#include "ui/main/AboutText.h"

namespace sx::ui
{

namespace
{
    // Ids start at 1 because a dismissed menu reports 0, which falls through to the default case.
    enum AppMenuItem
    {
        openExportFolderItem = 1,
        quickGuideItem,
        aboutItem
    };

    // Looks beside the running executable; the file may not exist, so the caller checks.
    juce::File quickGuide()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory()
            .getChildFile ("Guia_SONDRIX.pdf");
    }
} // namespace

void Main::showAppMenu()
{
    juce::PopupMenu menu;
    menu.addItem (openExportFolderItem, juce::String::fromUTF8 ("Abrir la carpeta de exportación"));
    menu.addItem (quickGuideItem, juce::String::fromUTF8 ("Guía rápida"));
    menu.addSeparator();
    menu.addItem (aboutItem, "Acerca de SONDRIX");

    showMenuFor (menu, &menuButton, &Main::handleAppMenu);
}

void Main::handleAppMenu (int itemId)
{
    auto& shell = DesktopShell::get();
    switch (itemId)
    {
        case openExportFolderItem:
        {
            // Made again when it was deleted; one that cannot be made simply shows nothing.
            const juce::File folder (settings.exportDir);
            (void)folder.createDirectory();
            shell.openFolder (folder);
            break;
        }
        case quickGuideItem:
        {
            const auto guide = quickGuide();
            // Without the PDF, the web site opens in its place.
            if (guide.getFullPathName().isEmpty() || !guide.existsAsFile())
                shell.openUrl (juce::URL (makerWebSite));
            else
                shell.openDocument (guide);
            break;
        }
        case aboutItem:
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "SONDRIX", aboutText(), "OK",
                                                    this);
            break;
        default:
            break;
    }
}

} // namespace sx::ui
