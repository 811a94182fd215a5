/*
 * Lets the user type a naming pattern, previews its effect on the target tracks, then either
 * renames their files or fills their sheets from the file names. The editor's text is the one copy
 * of the pattern, and both painting and applying ask the view for its targets afresh, so there is
 * no stored preview to keep in step. PatternPlan works out the previews, renames and fills. The
 * code here draws them and, after applying, tells the view which tracks changed before the window
 * closes.
 */
#include "ui/dialogs/PatternDialog.h"

#include "ui/dialogs/PatternPlan.h"
#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"
#include "ui/look/TextEditorStyle.h"
#include "ui/main/Main.h"
#include "ui/player/Player.h"

namespace sx::ui
{

namespace
{
    void text (juce::Graphics& g, const juce::String& s, float x, float y, float w, float h, float height, int weight,
               juce::Colour colour, juce::Justification justification = juce::Justification::centredLeft,
               float spacing = 0.0f)
    {
        brin::SharedGfx::drawText (g, s, {x, y, w, h}, height, weight, colour, justification, spacing);
    }
} // namespace

PatternDialog::PatternDialog (Main* mainView, bool renameMode)
    : main (mainView)
    , mode (renameMode)
    , applyButton (
          "Aplicar", [this] { apply(); }, true)
    , cancelButton (
          "Cancelar", [this] { closeDialog(); }, false)
{
    // The dialog has a window of its own, outside the main view: it borrows the view's look for its controls.
    if (main != nullptr)
        setLookAndFeel (&main->look);

    styleTextEditor (patternEditor, 14.0f);
    // Renaming starts from the export pattern without its master mark: "{n} - {artista} - {titulo}
    // (Master)" becomes "{n} - {artista} - {titulo}". With no view there are no settings to read,
    // so the editor starts empty.
    const auto initial = mode ? (main != nullptr ? main->settings.pattern : juce::String()).replace (" (Master)", "")
                              : juce::String ("{n} - {artista} - {titulo}");
    patternEditor.setText (initial, false);
    patternEditor.onTextChange = [this] { repaint(); };
    patternEditor.setEscapeAndReturnKeysConsumed (false); // Escape reaches the window, which closes unapplied

    addAndMakeVisible (patternEditor);
    addAndMakeVisible (applyButton);
    addAndMakeVisible (cancelButton);
    // Setting the size calls resized() at once, which places the controls. The height suits a full
    // preview: ten rows of 26 from y 144 end at 404, where the "…" line goes, left of the buttons
    // that start at y 412.
    setSize (760, 470);
}

PatternDialog::~PatternDialog()
{
    setLookAndFeel (nullptr);
}

void PatternDialog::resized()
{
    // The editor and the apply button share a right edge at the dialog's width of 760: 24 + 712
    // and 566 + 170 both give 736.
    patternEditor.setBounds (24, 72, 712, 36);
    applyButton.setBounds (getWidth() - 194, getHeight() - 58, 170, 40);
    cancelButton.setBounds (getWidth() - 326, getHeight() - 58, 120, 40);
}

void PatternDialog::paint (juce::Graphics& g)
{
    g.fillAll (palette::listBackground);
    text (g,
          mode ? juce::String ("Cambiar el nombre de los archivos")
               : juce::String ("Llenar la ficha desde el nombre del archivo"),
          24, 18, 700, 24, 17.0f, 2, palette::brightText);
    text (g,
          mode ? juce::String::fromUTF8 (
                     "Patrón (usa {n} {artista} {titulo} {feat} {album} {anio} {bpm} {tono}). Se usa la ficha de "
                     "cada tema.")
               : juce::String::fromUTF8 (
                     "Escribe cómo están nombrados tus archivos, por ejemplo:  {n} - {artista} - {titulo}"),
          24, 44, 712, 20, 12.0f, 0, palette::dimText);
    text (g, "VISTA PREVIA", 24, 120, 300, 16, 10.5f, 2, palette::dimText, juce::Justification::centredLeft, 2.0f);

    if (main == nullptr)
        return;

    // Worked out again on each paint, so a repaint is all a keystroke needs. This must stay cheap
    // and must not alter the tracks.
    const auto preview = buildPreview (mode, patternEditor.getText(), main->getTargetTracks());
    float y = 144.0f;
    for (const auto& row : preview.rows)
    {
        text (g, row.oldName, 24, y, 330, 20, 12.0f, 0, palette::dimText);
        text (g, juce::String::fromUTF8 ("→"), 356, y, 24, 20, 13.0f, 0, palette::faintText,
              juce::Justification::centred);
        text (g, row.newText, 384, y, 352, 20, 12.0f, 1, row.fits ? palette::brightText : palette::danger);
        y += 26.0f;
    }
    if (preview.more)
        text (g, juce::String::fromUTF8 ("…"), 24, y, 700, 20, 13.0f, 0, palette::dimText);
}

void PatternDialog::apply()
{
    if (main == nullptr)
    {
        closeDialog();
        return;
    }

    // A save still running would recreate the old name and leave the renamed file untagged.
    if (mode && main->saving)
    {
        // The dialog stays open with its pattern, so the user can apply again once the save is
        // over. Returning here also keeps a refused rename from adding an undo step.
        main->showStatus (waitForSaveText);
        return;
    }

    main->pushUndo(); // undo takes back sheets only: a fill, never a rename
    if (mode)
        applyRenames();
    else
        applyFill();
}

void PatternDialog::applyRenames()
{
    const auto targets = main->getTargetTracks();
    main->player->unload(); // the player must hold no file that is about to be renamed

    // The whole plan is made from the old paths before the first file moves. Its steps carry track
    // ids, so each track is looked up again afterwards and one that is not found is passed over.
    const auto report = carryOutRenames (planRenames (patternEditor.getText(), targets));
    for (const auto& step : report.done)
        if (auto* track = main->findTrack (step.trackId))
        {
            // Only steps that succeeded get here; a track whose rename failed keeps the path its
            // file still has.
            track->data.path = step.to.getFullPathName();
            main->trackChanged (*track);
        }

    main->showStatus (juce::String ((int)report.done.size()) + " archivo(s) renombrados");
    main->refreshList();
    main->selectedRowsChanged (main->table.getSelectedRow());

    if (!report.failures.isEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                juce::String::fromUTF8 ("Atención"),
                                                report.failures.joinIntoString ("\n"), "OK", nullptr);
    closeDialog();
}

void PatternDialog::applyFill()
{
    const auto targets = main->getTargetTracks();
    const int filled = fillSheetsFromNames (patternEditor.getText(), targets);
    // Each target is reported, even one whose name did not fit, while the status line counts only
    // those that fitted: with three of five fitting it says 3.
    for (auto* track : targets)
        main->trackChanged (*track);
    main->showStatus (juce::String (filled) + " ficha(s) llenadas desde el nombre");
    main->refreshList();
    main->selectedRowsChanged (main->table.getSelectedRow());
    closeDialog();
}

void PatternDialog::closeDialog()
{
    // The window was launched modal and deletes itself when dismissed, taking this dialog along.
    // JUCE does that asynchronously, so the button callback that led here can still return.
    // Outside such a window nothing happens.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (0);
}

} // namespace sx::ui
