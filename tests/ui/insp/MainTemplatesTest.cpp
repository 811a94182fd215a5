/*
 * Exercises the credit templates through the templates menu: listing, applying, saving, deleting
 * and choosing the one put on new tracks. The menu is flattened into plain items for checking, and
 * choices are made by passing item ids to handleTemplatesMenu instead of clicking. Saving goes
 * through a modal name dialog, so those tests fetch the open dialog, edit its text and close it
 * while pumping the message loop. Results are checked in memory and, where they must persist, in
 * the JSON files on disk.
 */
#include "InspHarness.h"

#include "ui/main/Main.h"

namespace
{

using sxtest::Inspector;

// A copy of a menu entry that outlives the menu it came from. The field order matters, because
// items() fills it by position.
struct Item
{
    int id;
    juce::String text;
    bool enabled, ticked, header, separator;
    std::vector<Item> sub;
};

// Entries keep their order, with headers and separators counted, so the tests' indexes are
// positions in the whole menu.
std::vector<Item> items (const juce::PopupMenu& menu)
{
    std::vector<Item> list;
    // This iterator stays on one level, so submenus are reached by the recursion below and end up
    // nested in sub.
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& i = it.getItem();
        list.push_back ({i.itemID, i.text, i.isEnabled, i.isTicked, i.isSectionHeader, i.isSeparator,
                         i.subMenu != nullptr ? items (*i.subMenu) : std::vector<Item>()});
    }
    return list;
}

sx::CreditTemplate credits (const char* name, const char* producer, const char* genre = "")
{
    sx::CreditTemplate t;
    t.name = juce::String::fromUTF8 (name);
    // Only the name is decoded as UTF-8, so producer and genre should be plain ASCII.
    t.values[sx::Producer] = producer;
    t.values[sx::Engineer] = "Estudio Sur";
    t.values[sx::Genre] = genre;
    return t;
}

juce::AlertWindow* openDialog()
{
    // Null when nothing is modal or when the modal component is not an alert window, so callers
    // check it before use.
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// A result of 1 accepts the dialog and 0 cancels it. The dialog must not be used afterwards; the
// tests ask openDialog() for a new pointer each time.
void closeDialog (juce::AlertWindow& dialog, int result)
{
    dialog.exitModalState (result);
    // Leaving the modal state is completed through the message loop, so the loop has to run before
    // the effects of the answer can be checked.
    sxtest::pumpUntil ([] { return openDialog() == nullptr; });
    // A little more time lets what follows the closing, such as the save, finish too.
    sxtest::pumpFor (20);
}

TEST (Templates, MenuWithoutTemplates)
{
    Inspector t;
    auto menu = items (t.main.makeTemplatesMenu());
    // Header, placeholder, separator, save, default submenu and delete submenu. The later indexes
    // follow this order.
    ASSERT_EQ (menu.size(), 6u);
    EXPECT_TRUE (menu[0].header);
    EXPECT_EQ (menu[0].text, juce::String::fromUTF8 ("TUS CRÉDITOS GUARDADOS"));
    EXPECT_EQ (menu[1].id, 999);
    EXPECT_EQ (menu[1].text, juce::String::fromUTF8 ("(todavía no tienes plantillas)"));
    EXPECT_FALSE (menu[1].enabled);
    EXPECT_TRUE (menu[2].separator);
    EXPECT_EQ (menu[3].id, 1);
    EXPECT_EQ (menu[3].text, juce::String::fromUTF8 ("Guardar los créditos actuales como plantilla…"));
    EXPECT_FALSE (menu[3].enabled); // no current track
    EXPECT_EQ (menu[4].text, "Ponerla sola al agregar temas");
    EXPECT_TRUE (menu[4].enabled);
    ASSERT_EQ (menu[4].sub.size(), 1u);
    EXPECT_EQ (menu[4].sub[0].id, 2);
    EXPECT_EQ (menu[4].sub[0].text, "Ninguna");
    // With no default template set, the entry for none carries the tick.
    EXPECT_TRUE (menu[4].sub[0].ticked);
    EXPECT_EQ (menu[5].text, "Borrar plantilla");
    EXPECT_FALSE (menu[5].enabled);

    t.add ("uno");
    t.select (0);
    EXPECT_TRUE (items (t.main.makeTemplatesMenu())[3].enabled);
}

TEST (Templates, MenuListsTheTemplatesAndTheDefault)
{
    Inspector t;
    // Set in memory, without a file: the menu is built from this list.
    t.a.templates() = {credits ("Mis créditos", "Leo"), credits ("Sin prod", "")};
    t.a.settings().autoTemplate = "Sin prod";
    auto menu = items (t.main.makeTemplatesMenu());
    // Two templates replace the single placeholder, so the entries after them move down by one:
    // save is at 4, default at 5 and delete at 6.
    ASSERT_EQ (menu.size(), 7u);
    // Ids are a base plus the template's index: 100 applies, 300 makes it the default and 500
    // deletes, so 301 and 501 both mean the second template.
    EXPECT_EQ (menu[1].id, 100);
    EXPECT_EQ (menu[1].text, juce::String::fromUTF8 ("Poner: Mis créditos  ·  Prod. Leo"));
    EXPECT_EQ (menu[2].id, 101);
    // No producer, so the label ends after the name.
    EXPECT_EQ (menu[2].text, "Poner: Sin prod");
    // Refers into menu, so it must not be used after menu is rebuilt further down.
    const auto& defaults = menu[5].sub;
    ASSERT_EQ (defaults.size(), 3u);
    EXPECT_FALSE (defaults[0].ticked);
    EXPECT_EQ (defaults[1].id, 300);
    EXPECT_FALSE (defaults[1].ticked);
    EXPECT_EQ (defaults[2].id, 301);
    EXPECT_TRUE (defaults[2].ticked);
    EXPECT_TRUE (menu[6].enabled);
    ASSERT_EQ (menu[6].sub.size(), 2u);
    EXPECT_EQ (menu[6].sub[1].id, 501);
    EXPECT_EQ (menu[6].sub[1].text, "Sin prod");

    // Deleting the default leaves its name in the settings: nothing is ticked then.
    t.main.handleTemplatesMenu (501);
    EXPECT_EQ (t.a.settings().autoTemplate, "Sin prod");
    menu = items (t.main.makeTemplatesMenu());
    // With one template left the default submenu is back at index 4. The stale name matches no
    // template, and as it isn't empty the entry for none isn't ticked either.
    for (const auto& item : menu[4].sub)
        EXPECT_FALSE (item.ticked) << item.text;
    auto stored = juce::JSON::parse (t.dataFile ("plantillas.json"));
    ASSERT_EQ (stored.size(), 1);
    EXPECT_EQ (stored[0]["name"].toString(), juce::String::fromUTF8 ("Mis créditos"));
}

TEST (Templates, ApplyingFillsTheTargetsNonEmptyCredits)
{
    Inspector t;
    t.a.templates() = {credits ("Mis créditos", "Leo")};
    auto& first = t.add ("uno");
    auto& second = t.add ("dos");
    auto& selected = t.add ("tres", false);
    // The template's genre is empty and it sets no label, so both values must survive.
    first.data.sheet.fields[sx::Genre] = "Trap";
    first.data.sheet.fields[sx::Label] = "Sello Propio";
    t.select (2);

    t.main.handleTemplatesMenu (100);
    EXPECT_EQ (t.a.statusText(), juce::String::fromUTF8 ("Plantilla \"Mis créditos\" puesta en 2 tema(s)"));
    for (auto* track : {&first, &second})
    {
        EXPECT_EQ (track->data.sheet.fields[sx::Producer], "Leo");
        EXPECT_EQ (track->data.sheet.fields[sx::Engineer], "Estudio Sur");
    }
    EXPECT_EQ (first.data.sheet.fields[sx::Genre], "Trap"); // empty template values keep the track's
    EXPECT_EQ (first.data.sheet.fields[sx::Label], "Sello Propio");
    EXPECT_EQ (selected.data.sheet.fields[sx::Producer], "");
    EXPECT_EQ (t.a.undoStack().size(), 1u);

    // Without targets nothing happens, silently.
    for (auto& track : t.a.tracks())
        track->data.marked = false;
    // Leaves no targets at all: with the marks gone, the selected track would otherwise receive
    // the template.
    t.a.table().deselectAllRows();
    t.main.showStatus ("antes");
    t.main.handleTemplatesMenu (100);
    // Id 0 means the menu was closed without a choice.
    t.main.handleTemplatesMenu (0);
    EXPECT_EQ (t.a.statusText(), "antes");
    EXPECT_EQ (t.a.undoStack().size(), 1u);
}

TEST (Templates, SavedFromTheCurrentTrackAndMadeTheDefault)
{
    Inspector t;
    auto& track = t.add ("uno");
    track.data.sheet.fields[sx::Producer] = "Leo";
    track.data.sheet.fields[sx::Composer] = "Ana";
    // The title belongs to one song, so it must not end up in the template.
    track.data.sheet.fields[sx::Title] = "no viaja";
    t.select (0);

    // The first one: named "Mis créditos" by default, becomes the default template.
    t.main.handleTemplatesMenu (1);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Guardar plantilla");
    EXPECT_EQ (dialog->getTextEditorContents ("n"), juce::String::fromUTF8 ("Mis créditos"));
    track.data.sheet.fields[sx::Producer] = "tarde"; // after the dialog opened: does not count
    closeDialog (*dialog, 1);
    ASSERT_EQ (t.a.templates().size(), 1u);
    EXPECT_EQ (t.a.templates()[0].values[sx::Producer], "Leo");
    EXPECT_EQ (t.a.templates()[0].values[sx::Title], "");
    EXPECT_EQ (t.a.settings().autoTemplate, juce::String::fromUTF8 ("Mis créditos"));
    EXPECT_EQ (t.a.statusText(), juce::String::fromUTF8 ("Plantilla \"Mis créditos\" guardada"));
    const auto stored = juce::JSON::parse (t.dataFile ("plantillas.json"));
    // The file stores credits under numbers: the producer under "8", the composer under "10".
    // Changing these numbers would change what already saved files mean.
    EXPECT_EQ (stored[0]["8"].toString(), "Leo");
    EXPECT_EQ (stored[0]["10"].toString(), "Ana");
    EXPECT_FALSE (stored[0].hasProperty ("0"));
    EXPECT_EQ (juce::JSON::parse (t.dataFile ("ajustes.json"))["autoTemplate"].toString(),
               juce::String::fromUTF8 ("Mis créditos"));

    // The second starts empty and leaves the default alone.
    t.main.handleTemplatesMenu (1);
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("n"), "");
    // The spaces around the name are trimmed before it is stored.
    dialog->getTextEditor ("n")->setText ("  Otra  ");
    closeDialog (*dialog, 1);
    ASSERT_EQ (t.a.templates().size(), 2u);
    EXPECT_EQ (t.a.templates()[1].name, "Otra");
    // The late edit counts now, because this dialog was opened after it.
    EXPECT_EQ (t.a.templates()[1].values[sx::Producer], "tarde");
    EXPECT_EQ (t.a.settings().autoTemplate, juce::String::fromUTF8 ("Mis créditos"));

    // The same name replaces it in place; cancelling or an empty name does nothing.
    track.data.sheet.fields[sx::Producer] = "Nuevo";
    t.main.handleTemplatesMenu (1);
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("n")->setText (juce::String::fromUTF8 ("Mis créditos"));
    closeDialog (*dialog, 1);
    ASSERT_EQ (t.a.templates().size(), 2u);
    // Index 0 and an unchanged count show that the template was overwritten, not removed and added
    // at the end.
    EXPECT_EQ (t.a.templates()[0].values[sx::Producer], "Nuevo");
    // The first pair has a good name but is cancelled; the second is accepted, but its name is
    // empty once trimmed.
    for (const auto& [text, result] : {std::pair<const char*, int>{"Tercera", 0}, {"   ", 1}})
    {
        t.main.handleTemplatesMenu (1);
        dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("n")->setText (text);
        closeDialog (*dialog, result);
        EXPECT_EQ (t.a.templates().size(), 2u) << text;
    }
}

TEST (Templates, DefaultChosenAndCleared)
{
    Inspector t;
    t.a.templates() = {credits ("A", "x"), credits ("B", "y")};
    // 300 + 1 picks the second template, B.
    t.main.handleTemplatesMenu (301);
    EXPECT_EQ (t.a.settings().autoTemplate, "B");
    EXPECT_EQ (t.a.statusText(), juce::String::fromUTF8 ("Se pondrá sola al agregar temas"));
    EXPECT_EQ (juce::JSON::parse (t.dataFile ("ajustes.json"))["autoTemplate"].toString(), "B");

    t.main.showStatus ("antes");
    // Id 2 is the entry for none: it clears the saved name and, unlike choosing a template, shows
    // no message.
    t.main.handleTemplatesMenu (2);
    EXPECT_EQ (t.a.settings().autoTemplate, "");
    EXPECT_EQ (juce::JSON::parse (t.dataFile ("ajustes.json"))["autoTemplate"].toString(), "");
    EXPECT_EQ (t.a.statusText(), "antes");
}

TEST (Templates, TheNameBoxTakesTheTypingAtOnce)
{
    Inspector t;
    t.add ("uno");
    t.select (0);
    // Focus begins in an inspector field, so the dialog has to take it away. Where the display
    // can't give focus, the test has nothing to prove and is skipped.
    if (!t.focus (sx::Title))
        GTEST_SKIP() << "no keyboard focus on this display";

    t.main.handleTemplatesMenu (1);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (dialog->getPeer(), nullptr);
    auto* name = dialog->getTextEditor ("n");
    ASSERT_NE (name, nullptr);
    EXPECT_TRUE (name->hasKeyboardFocus (false));

    sxtest::pumpFor (50); // the dialog is on screen before the user types

    // Typed straight away, the name replaces the proposed one.
    for (auto c : juce::String ("Sur"))
        dialog->getPeer()->handleKeyPress (juce::KeyPress (c, {}, c));
    closeDialog (*dialog, 1);
    ASSERT_EQ (t.a.templates().size(), 1u);
    EXPECT_EQ (t.a.templates()[0].name, "Sur");
}

TEST (Templates, ADamagedTemplatesFileIsSetAsideOnceBeforeTheListIsWritten)
{
    Inspector t;
    t.add ("uno").data.sheet.fields[sx::Producer] = "Leo";
    t.select (0);
    const auto damaged = "[ { \"name\": \"Casa\" \"8\": \"Ana\" } ]"; // a comma missing
    // Written after the Inspector exists, so the damage is met when saving.
    t.dataFile ("plantillas.json").replaceWithText (damaged);

    const struct
    {
        const char* name;
        const char* status;
    } saves[] = {
        {"Primera", "Plantilla \"Primera\" guardada · el archivo de plantillas anterior no se podía leer y quedó "
                    "aparte como plantillas-sin-leer.json"},
        {"Segunda", "Plantilla \"Segunda\" guardada"}, // said once
    };
    for (const auto& save : saves)
    {
        t.main.handleTemplatesMenu (1);
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("n")->setText (save.name);
        closeDialog (*dialog, 1);
        EXPECT_EQ (t.a.statusText(), juce::String::fromUTF8 (save.status));
    }
    // Still the original text after two saves, so the second one did not write over the copy set
    // aside.
    EXPECT_EQ (t.dataFile ("plantillas-sin-leer.json").loadFileAsString(), damaged);
    // The new file holds both saved templates, which shows that the second save kept the first.
    EXPECT_EQ (juce::JSON::parse (t.dataFile ("plantillas.json")).size(), 2);
}

} // namespace
