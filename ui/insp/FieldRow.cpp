/*
 * Builds one inspector row and lays out its parts. The row keeps no sheet data: typing, ticks and
 * button presses go straight to the main view, which later fills the editor again through its
 * refresh. The callbacks hold the main view by reference, so it must outlive the row.
 */
#include "ui/insp/FieldRow.h"

#include "sheet/TagSheet.h"
#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"
#include "ui/look/TextEditorStyle.h"
#include "ui/main/Main.h"
#include "ui/widgets/Btn.h"

namespace sx::ui
{

namespace
{
    // Indexed by field number, so the order must follow the field enum. The texts are UTF-8 and
    // have to be read through fromUTF8; an entry left out at the end would be a null pointer.
    constexpr const char* captions[fieldCount] = {
        "Título",
        "Artista invitado",
        "Artista",
        "Álbum",
        "Artista del álbum",
        "Pista",
        "Año",
        "Género",
        "Productor",
        "Mezcla y master",
        "Compositor",
        "℗ / ©",
        "ISRC",
        "Sello",
        "BPM",
        "Tonalidad",
        "Comentario",
    };

    const juce::Identifier editingProperty ("editing");
} // namespace

juce::String fieldCaption (int field)
{
    return juce::String::fromUTF8 (captions[juce::jlimit (0, fieldCount - 1, field)]);
}

juce::String storedFieldInput (int field, const juce::String& typed)
{
    // On the track number row "3/12" becomes "312" and "no. 7" becomes "7"; on the other rows
    // inner spaces survive and only the ends are trimmed.
    const auto value = field == TrackNumber ? typed.retainCharacters ("0123456789") : typed;
    return value.trim();
}

FieldRow::FieldRow (int field, Main& main)
    : fieldIndex (field)
{
    // Only a click into the editor starts editing. A click on the box, the caption or a gap would otherwise hand
    // the focus to the editor, so the next key typed (a Space meant for the player) would overwrite the field in
    // every target.
    setMouseClickGrabsKeyboardFocus (false);
    applyToAll.setMouseClickGrabsKeyboardFocus (false);
    caption.setMouseClickGrabsKeyboardFocus (false);

    addAndMakeVisible (applyToAll);
    // Bit n of allMask belongs to field n: a mask of 5 ticks rows 0 and 2.
    applyToAll.ticked = ((main.settings.allMask >> fieldIndex) & 1) != 0;
    applyToAll.onChange = [this, &main] { main.onApplyToAllChanged (*this); };
    applyToAll.setTooltip (
        juce::String::fromUTF8 ("Marcado: el cambio va a todos los temas seleccionados.\nSin marcar: solo al tema "
                                "que tienes elegido."));

    caption.setText (fieldCaption (fieldIndex), juce::dontSendNotification);
    caption.setFont (brin::SharedGfx::font (12.5f, 0));
    caption.setColour (juce::Label::textColourId, palette::labelText);
    addAndMakeVisible (caption);

    styleTextEditor (editor, 13.0f);
    editor.setTextToShowWhenEmpty ({}, palette::faintText);
    addAndMakeVisible (editor);
    editor.onTextChange = [this, &main] { main.onFieldEdited (*this); };
    // Both end the editing pass by taking the focus away; the view takes it, so the shortcuts work at once.
    editor.onReturnKey = [this, &main]
    {
        editor.giveAwayKeyboardFocus();
        main.takeFocusLeftByEditor();
    };
    editor.onEscapeKey = [this, &main]
    {
        // Typing has already been handed on by onFieldEdited, so this does not take it back: it
        // fills the editor with the value now held, for example without trailing spaces.
        main.refreshInspector();
        editor.giveAwayKeyboardFocus();
        main.takeFocusLeftByEditor();
    };

    if (fieldIndex == TrackNumber)
    {
        auto button = std::make_unique<Btn> (
            "AUTO", [&main] { main.numberTracks(); }, false);
        button->setTooltip (juce::String::fromUTF8 (
            "Numera los temas seleccionados en el orden de la lista (1, 2, 3…) y pone el total"));
        extra = std::move (button);
    }
    else if (fieldIndex == Genre)
    {
        extra = std::make_unique<Btn> (
            juce::String::fromUTF8 ("▾"), [this, &main] { main.showGenreMenu (*this); }, false);
        // Read by resized(), which gives a button without "w" 56 pixels.
        extra->getProperties().set ("w", 38);
    }
    else if (fieldIndex == Bpm)
    {
        editor.setInputRestrictions (6, "0123456789.");
    }

    if (extra != nullptr)
    {
        extra->getProperties().set ("fs", 10.5);
        addAndMakeVisible (*extra);
    }
}

bool FieldRow::isEditing() const
{
    // The flag lives in the component's property set; until it is first set the row counts as not
    // editing.
    return (bool)getProperties().getWithDefault (editingProperty, false);
}

void FieldRow::setEditing (bool editing)
{
    getProperties().set (editingProperty, editing);
}

void FieldRow::resized()
{
    auto rest = getLocalBounds();
    // Each slice is capped at the width still left, so a narrow row never yields negative bounds.
    // At 300 pixels the Genre row spends 24 + 4 + 126 on the left and 38 + 6 on the right, leaving
    // 102 for the editor.
    applyToAll.setBounds (rest.removeFromLeft (juce::jmin (rest.getWidth(), 24)));
    rest.removeFromLeft (juce::jmin (rest.getWidth(), 4));
    caption.setBounds (rest.removeFromLeft (juce::jmin (rest.getWidth(), 126)));
    if (extra != nullptr)
    {
        const auto& props = extra->getProperties();
        const int width = props.contains ("w") ? (int)props["w"] : 56;
        auto slot = rest.removeFromRight (juce::jmin (rest.getWidth(), width));
        extra->setBounds (slot.getX(), 2, slot.getWidth(), juce::jmax (getHeight() - 4, 0));
        rest.removeFromRight (juce::jmin (rest.getWidth(), 6));
    }
    editor.setBounds (rest);
}

} // namespace sx::ui
