/*
 * Runs the credit templates menu: applying a template, choosing the default, deleting and saving.
 * An item id carries both the action and the template's index, which handleTemplatesMenu takes
 * apart again, so the list must keep its order while the menu is open. Deleting and saving change
 * the list in memory first and then write it through storeTemplates; if the write fails, the
 * change still holds for the session and the status says so.
 */
#include "ui/main/Main.h"

namespace sx::ui
{

namespace
{
    // Template i is applied by firstApplyItem + i, made the default by firstDefaultItem + i and deleted by
    // firstDeleteItem + i.
    enum TemplatesMenuItem
    {
        // Ids 100 to 299 apply, 300 to 499 set the default and 500 to 998 delete, so 302 makes
        // template 2 the default. The ranges stay apart for up to 200 templates.
        saveItem = 1,
        noDefaultItem = 2,
        firstApplyItem = 100,
        firstDefaultItem = 300,
        firstDeleteItem = 500,
        noTemplatesItem = 999
    };

    enum SaveDialogButton
    {
        cancelSaveButton = 0,
        confirmSaveButton = 1
    };
} // namespace

juce::PopupMenu Main::makeTemplatesMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String::fromUTF8 ("TUS CRÉDITOS GUARDADOS"));
    if (templates.empty())
        menu.addItem (noTemplatesItem, juce::String::fromUTF8 ("(todavía no tienes plantillas)"), false, false);
    for (int i = 0; i < (int)templates.size(); ++i)
    {
        const auto& t = templates[(size_t)i];
        auto caption = "Poner: " + t.name;
        if (t.values[Producer].isNotEmpty())
            caption << juce::String::fromUTF8 ("  ·  Prod. ") << t.values[Producer];
        menu.addItem (firstApplyItem + i, caption);
    }
    menu.addSeparator();
    // Greyed out without a current track, since the credits to save are read from it.
    menu.addItem (saveItem, juce::String::fromUTF8 ("Guardar los créditos actuales como plantilla…"),
                  getCurrentTrack() != nullptr, false);

    juce::PopupMenu defaults;
    // The default is kept by name, not index, so deleting another template does not shift it. A
    // name that matches no template leaves every item here unticked.
    defaults.addItem (noDefaultItem, "Ninguna", true, settings.autoTemplate.isEmpty());
    for (int i = 0; i < (int)templates.size(); ++i)
        defaults.addItem (firstDefaultItem + i, templates[(size_t)i].name, true,
                          templates[(size_t)i].name == settings.autoTemplate);
    menu.addSubMenu ("Ponerla sola al agregar temas", defaults);

    juce::PopupMenu deletions;
    for (int i = 0; i < (int)templates.size(); ++i)
        deletions.addItem (firstDeleteItem + i, templates[(size_t)i].name);
    menu.addSubMenu ("Borrar plantilla", deletions, !templates.empty());
    return menu;
}

void Main::showTemplatesMenu()
{
    showMenuFor (makeTemplatesMenu(), &templatesButton, &Main::handleTemplatesMenu);
}

void Main::handleTemplatesMenu (int itemId)
{
    const int count = (int)templates.size();
    if (itemId >= firstApplyItem && itemId < firstDefaultItem)
    {
        const int index = itemId - firstApplyItem;
        const auto targets = getTargetTracks();
        // Checked before the snapshot, so a choice that changes nothing leaves no undo step.
        if (index >= count || targets.empty())
            return;
        pushUndo();
        const auto& chosen = templates[(size_t)index];
        for (auto* track : targets)
        {
            // Empty template values are skipped: a template without a label leaves each track's
            // own label in place. Fields outside creditFields are not touched.
            for (int field : creditFields)
                if (chosen.values[(size_t)field].isNotEmpty())
                    track->data.sheet.fields[(size_t)field] = chosen.values[(size_t)field];
            trackChanged (*track);
        }
        refreshList();
        showStatus ("Plantilla \"" + chosen.name + "\" puesta en " + juce::String ((int)targets.size()) + " tema(s)");
    }
    else if (itemId == noDefaultItem)
    {
        // With no default set, the next template saved becomes the default (see
        // saveTemplateFromDialog).
        settings.autoTemplate = {};
        settings.save();
    }
    else if (itemId >= firstDefaultItem && itemId < firstDeleteItem)
    {
        if (itemId - firstDefaultItem >= count)
            return;
        settings.autoTemplate = templates[(size_t)(itemId - firstDefaultItem)].name;
        settings.save();
        showStatus (juce::String::fromUTF8 ("Se pondrá sola al agregar temas"));
    }
    else if (itemId >= firstDeleteItem && itemId < noTemplatesItem)
    {
        if (itemId - firstDeleteItem >= count)
            return;
        // The default keeps its name even when it named this template.
        templates.erase (templates.begin() + (itemId - firstDeleteItem));
        // An empty note after a successful write means there is nothing to report, so a plain
        // deletion shows no status.
        juce::String note;
        if (!storeTemplates (note))
            showStatus (juce::String::fromUTF8 ("Plantilla borrada solo por esta sesión: ") + note);
        else if (note.isNotEmpty())
            showStatus (juce::String::fromUTF8 ("Plantilla borrada · ") + note);
    }
    else if (itemId == saveItem)
    {
        const auto* current = getCurrentTrack();
        if (current == nullptr)
            return;

        auto* dialog = new juce::AlertWindow (
            "Guardar plantilla",
            juce::String::fromUTF8 ("Se guardan: productor, mezcla y master, compositor, ℗/©, sello y género del tema "
                                    "elegido.\nNombre de la plantilla:"),
            juce::MessageBoxIconType::NoIcon, this);
        // Only the first template gets a suggested name; later the box starts empty, and
        // confirming it empty saves nothing.
        dialog->addTextEditor ("n", templates.empty() ? juce::String::fromUTF8 ("Mis créditos") : juce::String(), {});
        dialog->addButton ("Guardar", confirmSaveButton, juce::KeyPress (juce::KeyPress::returnKey));
        dialog->addButton ("Cancelar", cancelSaveButton, juce::KeyPress (juce::KeyPress::escapeKey));

        // The credits as they are now: edits made while the dialog is open do not reach the template.
        const auto sheet = current->data.sheet;
        juce::Component::SafePointer<Main> self (this);
        // Lets the callback find out whether the window still exists before reading the name from
        // it.
        juce::Component::SafePointer<juce::AlertWindow> box (dialog);
        // The closing true makes JUCE delete the window once it is dismissed, so the raw pointer
        // needs no owner. This call returns at once; the answer arrives in the callback.
        dialog->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [self, box, sheet] (int result)
                                     {
                                         if (self != nullptr && box != nullptr)
                                             self->saveTemplateFromDialog (result, *box, sheet);
                                     }),
                                 true);
        // The window passes the focus to its buttons first; the name is what the user types.
        if (auto* nameEditor = dialog->getTextEditor ("n"))
            nameEditor->grabKeyboardFocus();
    }
}

void Main::saveTemplateFromDialog (int result, juce::AlertWindow& dialog, const TagSheet& sheet)
{
    if (result != confirmSaveButton)
        return;
    const auto name = dialog.getTextEditorContents ("n").trim();
    // The dialog is already closing here, so a name made only of spaces ends the save silently.
    if (name.isEmpty())
        return;

    CreditTemplate made;
    made.name = name;
    // Empty credits are copied too; applying the template later skips them.
    for (int field : creditFields)
        made.values[(size_t)field] = sheet.fields[(size_t)field];

    // Saving under an existing name overwrites that template where it stands, keeping its place in
    // the menu. The comparison is case-sensitive, so "Ana" and "ana" are two templates.
    bool replaced = false;
    for (auto& existing : templates)
        if (existing.name == name)
        {
            existing = made;
            replaced = true;
        }
    if (!replaced)
        templates.push_back (made);
    juce::String note;
    const bool stored = storeTemplates (note);

    // Independent of whether the file was written: the template is in memory either way.
    if (settings.autoTemplate.isEmpty())
    {
        settings.autoTemplate = name; // the first template saved becomes the default for new files
        settings.save();
    }
    if (!stored)
        showStatus ("Plantilla \"" + name + juce::String::fromUTF8 ("\" solo por esta sesión: ") + note);
    else if (note.isNotEmpty())
        showStatus ("Plantilla \"" + name + juce::String::fromUTF8 ("\" guardada · ") + note);
    else
        showStatus ("Plantilla \"" + name + "\" guardada");
}

// The result and the note together tell three cases apart: false with a note when nothing was
// written, true with a note when the unreadable old file was put aside first, and true with the
// note untouched otherwise. Callers therefore pass in an empty note.
bool Main::storeTemplates (juce::String& note)
{
    juce::File setAside;
    if (!saveCreditTemplates (templates, &setAside))
    {
        note = juce::String::fromUTF8 ("el archivo de plantillas no se puede leer ni apartar, así que no se tocó");
        return false;
    }
    // A default-constructed File means that no file had to be put aside.
    if (setAside != juce::File())
        note = juce::String::fromUTF8 ("el archivo de plantillas anterior no se podía leer y quedó aparte como ") +
               setAside.getFileName();
    return true;
}

} // namespace sx::ui
