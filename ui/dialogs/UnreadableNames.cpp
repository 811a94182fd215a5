/*
 * Builds and shows the warning that lists files left unopened because of their names. The text is
 * made apart from the box, so it can be had without opening a window.
 */
#include "ui/dialogs/UnreadableNames.h"

namespace sx::ui
{

namespace
{
    constexpr int namesShown = 8; // a folder from an old archive can hold hundreds
}

juce::String unreadableNamesMessage (const juce::StringArray& names)
{
    juce::StringArray lines;
    for (int i = 0; i < juce::jmin (names.size(), namesShown); ++i)
        lines.add (names[i]);
    // Eight names are listed in full with no extra line; eleven give eight names and then "… y 3
    // más".
    if (names.size() > namesShown)
        lines.add (juce::String::fromUTF8 ("… y ") + juce::String (names.size() - namesShown) +
                   juce::String::fromUTF8 (" más"));
    return lines.joinIntoString ("\n") +
           juce::String::fromUTF8 ("\n\nSus nombres no son texto UTF-8 válido (los caracteres que no se pueden leer "
                                   "se ven como �). Cámbiales el nombre para abrirlos.");
}

void showUnreadableNames (const juce::StringArray& names, juce::Component* owner)
{
    if (names.isEmpty())
        return;
    // Returns at once, without waiting for the user; with no callback, nothing follows when the
    // box is closed.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Algunos archivos no se abrieron")
                                      .withMessage (unreadableNamesMessage (names))
                                      .withButton ("OK")
                                      .withAssociatedComponent (owner),
                                  nullptr);
}

} // namespace sx::ui
