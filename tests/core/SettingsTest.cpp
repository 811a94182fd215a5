/*
 * Checks how settings and credit templates are stored as JSON in the data folder, and how loading
 * copes with missing, partial or malformed files. The fixture provides a temporary home, the tests
 * write a file by hand or through the save functions, and then load it and look at the resulting
 * values.
 */
#include "sheet/Settings.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{

class SettingsFiles : public testing::Test
{
protected:
    // Has to exist before getDataFolder() is called, so that the tests work in the temporary
    // documents folder and not in the user's own.
    sxtest::TempHome home;

    juce::File file (const char* name) const { return sx::getDataFolder().getChildFile (name); }
    void write (const char* name, const char* text) const { file (name).replaceWithText (text); }
};

TEST_F (SettingsFiles, DataFolderIsCreatedUnderDocuments)
{
    const auto folder = sx::getDataFolder();
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder, home.documents().getChildFile ("HARROWDENE/SONDRIX"));
}

TEST_F (SettingsFiles, MissingFileKeepsDefaultsAndSaveWritesAllKeysInOrder)
{
    sx::Settings s;
    s.load();
    EXPECT_TRUE (s.wav);
    EXPECT_TRUE (s.mp3);
    EXPECT_FALSE (s.flac);
    EXPECT_EQ (s.pattern, "{n} - {artista} - {titulo} (Master)");
    EXPECT_EQ (s.allMask, 11228);

    s.lastDir = juce::String::fromUTF8 ("/música");
    s.save();

    juce::MemoryBlock raw;
    ASSERT_TRUE (file ("ajustes.json").loadFileAsData (raw));
    const auto text = raw.toString();
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf")) << "no byte-order mark";
    EXPECT_TRUE (text.contains ("\r\n"));
    // Removing the CR LF pairs first means that any LF still left had no CR before it.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    const char* keys[] = {"\"wav\"",       "\"mp3\"",     "\"flac\"",         "\"pattern\"",
                          "\"exportDir\"", "\"lastDir\"", "\"autoTemplate\"", "\"allMask\""};
    // Starting at -1 lets the first key stand anywhere, while a missing one, also -1, fails the
    // comparison. Each later key must come after the one before it.
    int last = -1;
    for (auto* key : keys)
    {
        const int at = text.indexOf (key);
        EXPECT_GT (at, last) << key;
        last = at;
    }

    sx::Settings again;
    again.load();
    EXPECT_EQ (again.lastDir, juce::String::fromUTF8 ("/música"));
    EXPECT_EQ (again.allMask, 11228);
}

TEST_F (SettingsFiles, PartialAndMalformedFiles)
{
    sx::Settings s;
    s.wav = false;
    s.exportDir = "/old";
    s.autoTemplate = "T";
    write ("ajustes.json", "{ \"pattern\": \"{titulo}\" }");
    s.load();
    EXPECT_EQ (s.pattern, "{titulo}");
    EXPECT_FALSE (s.wav) << "missing flags keep the current value";
    EXPECT_EQ (s.allMask, 11228);
    EXPECT_EQ (s.exportDir, "") << "missing texts become empty";
    EXPECT_EQ (s.autoTemplate, "");

    // None of these parses to an object or array, so the load changes nothing, not even the texts
    // that a partial file would empty.
    for (auto* text : {"plain text", "42", "", "{ broken"})
    {
        sx::Settings t;
        t.exportDir = "/kept";
        write ("ajustes.json", text);
        t.load();
        EXPECT_EQ (t.exportDir, "/kept") << text;
        EXPECT_TRUE (t.wav);
    }

    sx::Settings arr;
    arr.exportDir = "/gone";
    arr.flac = true;
    // An array parses, so it counts as a file with no keys: texts become empty and flags keep
    // their value.
    write ("ajustes.json", "[1, 2]");
    arr.load();
    EXPECT_EQ (arr.exportDir, "");
    EXPECT_TRUE (arr.flac);

    sx::Settings conv;
    // Values of another type are converted and not rejected: 0 is false, 2 is true, and the number
    // 12 becomes the text "12".
    write ("ajustes.json", "{ \"wav\": 0, \"flac\": 2, \"pattern\": 12, \"allMask\": 4 }");
    conv.load();
    EXPECT_FALSE (conv.wav);
    EXPECT_TRUE (conv.flac);
    EXPECT_EQ (conv.pattern, "12");
    EXPECT_EQ (conv.allMask, 4);
}

TEST_F (SettingsFiles, TemplatesRoundTripOnlyTheCreditFields)
{
    // Keys are field numbers. Only the first and last entries load: the others have an empty name,
    // are no object, or have no name. A single blank counts as a name because it is not trimmed.
    // Keys 12 and 16 are not credit fields and are ignored.
    write ("plantillas.json",
           "[ { \"name\": \"Casa\", \"8\": \"Prod\", \"9\": \"Eng\", \"12\": \"ISRC\", \"16\": \"c\", \"7\": \"Pop\" },"
           "  { \"name\": \"\", \"8\": \"x\" }, 3, { \"8\": \"no name\" },"
           "  { \"name\": \" \", \"13\": \"Sello\" } ]");
    std::vector<sx::CreditTemplate> list;
    // An entry already in the list shows that loading replaces the content and does not append to
    // it.
    list.push_back ({});
    sx::loadCreditTemplates (list);
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].name, "Casa");
    EXPECT_EQ (list[0].values[sx::Producer], "Prod");
    EXPECT_EQ (list[0].values[sx::Engineer], "Eng");
    EXPECT_EQ (list[0].values[sx::Genre], "Pop");
    EXPECT_EQ (list[0].values[sx::Isrc], "");
    EXPECT_EQ (list[0].values[sx::Comment], "");
    EXPECT_EQ (list[1].name, " ");
    EXPECT_EQ (list[1].values[sx::Label], "Sello");

    list[0].values[sx::Title] = "not stored";
    sx::saveCreditTemplates (list);
    const auto text = file ("plantillas.json").loadFileAsString();
    EXPECT_FALSE (text.contains ("not stored"));
    EXPECT_FALSE (text.contains ("\"12\""));
    // The keys follow a fixed order that is not numeric: the name first, and 7 after 13.
    EXPECT_LT (text.indexOf ("\"name\""), text.indexOf ("\"8\""));
    EXPECT_LT (text.indexOf ("\"11\""), text.indexOf ("\"13\""));
    EXPECT_LT (text.indexOf ("\"13\""), text.indexOf ("\"7\""));

    std::vector<sx::CreditTemplate> again;
    sx::loadCreditTemplates (again);
    ASSERT_EQ (again.size(), 2u);
    EXPECT_EQ (again[0].values[sx::Title], "");
    EXPECT_EQ (again[0].values[sx::Producer], "Prod");

    // An empty list is written as an empty array, which removes the templates stored before.
    sx::saveCreditTemplates ({});
    EXPECT_EQ (file ("plantillas.json").loadFileAsString().removeCharacters (" \r\n"), "[]");

    // A lone object is not a list of templates. Loading it also clears the two entries that the
    // vector still held.
    write ("plantillas.json", "{ \"name\": \"x\" }");
    sx::loadCreditTemplates (again);
    EXPECT_TRUE (again.empty());
}

} // namespace
