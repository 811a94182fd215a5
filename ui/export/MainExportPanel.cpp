#include "ui/main/Main.h"

#include "platform/Utf8Text.h"

namespace sx::ui
{

namespace
{
    struct MenuToken
    {
        const char* token;
        const char* caption;
    };

    // Menu ids 1 to 9, in this order.
    constexpr MenuToken nameTokens[] = {
        {"{n}", "Número de pista (01, 02…)"},
        {"{artista}", "Artista"},
        {"{titulo}", "Título"},
        {"{feat}", "Artista invitado"},
        {"{album}", "Álbum"},
        {"{anio}", "Año"},
        {"{bpm}", "BPM"},
        {"{tono}", "Tonalidad"},
        {"{productor}", "Productor"},
    };

    // Item firstTokenItem + i of the token menu inserts nameTokens[i]; firstPresetItem + i sets presets[i].
    enum NameTokenMenuItem
    {
        firstTokenItem = 1,
        firstPresetItem = 50
    };

    constexpr MenuToken presets[] = {
        {"{n} - {artista} - {titulo} (Master)", "Usar: 01 - Artista - Título (Master)"},
        {"{artista} - {titulo}", "Usar: Artista - Título"},
        {"{artista} - {titulo} (feat. {feat}) [{bpm} {tono}]", "Usar: Artista - Título (feat. Invitado) [BPM tono]"},
    };
} // namespace

void Main::onExportFormatsChanged()
{
    settings.wav = wavToggle.getToggleState();
    settings.mp3 = mp3Toggle.getToggleState();
    settings.flac = flacToggle.getToggleState();
    settings.save();
    refreshButtons();
}

void Main::onExportPatternChanged()
{
    settings.pattern = patternEditor.getText(); // as typed: an empty pattern falls back when names are built
    settings.save();
    repaint(); // the example name in the panel follows the pattern
}

void Main::showNameTokenMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("TOCA PARA AGREGAR AL NOMBRE");
    for (int i = 0; i < (int)std::size (nameTokens); ++i)
        menu.addItem (firstTokenItem + i, juce::String::fromUTF8 (nameTokens[i].token) + "   " +
                                              juce::String::fromUTF8 (nameTokens[i].caption));
    menu.addSeparator();
    for (int i = 0; i < (int)std::size (presets); ++i)
        menu.addItem (firstPresetItem + i, juce::String::fromUTF8 (presets[i].caption));

    showMenuFor (menu, &tokensButton, &Main::insertNameToken);
}

void Main::insertNameToken (int id)
{
    // Both go through the editor's own change notification, which stores and saves the pattern.
    if (id >= firstTokenItem && id < firstTokenItem + (int)std::size (nameTokens))
    {
        patternEditor.insertTextAtCaret (nameTokens[id - firstTokenItem].token); // replaces a selection, as typing does
        patternEditor.grabKeyboardFocus();
    }
    else if (id >= firstPresetItem && id < firstPresetItem + (int)std::size (presets))
    {
        patternEditor.setText (presets[id - firstPresetItem].token, true);
    }
}

void Main::chooseExportFolder()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Carpeta donde se guardan los masters exportados",
                                                       juce::File (settings.exportDir), juce::String(), true);
    juce::Component::SafePointer<Main> self (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                              [self] (const juce::FileChooser& chooser)
                              {
                                  if (self != nullptr)
                                      self->onExportFolderChosen (chooser.getResult());
                              });
}

void Main::onExportFolderChosen (const juce::File& folder)
{
    // Cancelled (no result) or something that is no existing folder: nothing changes.
    if (folder == juce::File() || !folder.isDirectory())
        return;
    if (!isUtf8Text (folder.getFullPathName())) // chosen names come through JUCE unchecked
    {
        showStatus (juce::String::fromUTF8 ("Esa carpeta no se puede usar: su nombre no es texto UTF-8 válido"));
        return;
    }
    settings.exportDir = folder.getFullPathName();
    folderEditor.setText (settings.exportDir, false);
    settings.save();
}

} // namespace sx::ui
