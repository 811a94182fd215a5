/*
 * Checks how settings and credit templates travel between memory and the JSON files in the data
 * folder. Every test runs on its own temporary home: it writes raw text or odd file system entries
 * there, calls the load or save functions, then inspects both the resulting record and what lies
 * on disk. Loading must leave a usable record whatever it finds. Saving templates must first move
 * an unreadable list aside under a new name, so that nothing the user had is overwritten.
 */
#include "sheet/Settings.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

class SettingsFiles : public testing::Test
{
protected:
    // Built before each test body and destroyed after it, so files written by one test are not
    // seen by the next.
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

    // A non-ASCII path, so the round trip below also covers the text encoding.
    s.lastDir = juce::String::fromUTF8 ("/música");
    s.save();

    // Read as raw bytes because loadFileAsString drops a UTF-8 byte-order mark, which would hide
    // it from the check below.
    juce::MemoryBlock raw;
    ASSERT_TRUE (file ("ajustes.json").loadFileAsData (raw));
    const auto text = raw.toString();
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf")) << "no byte-order mark";
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    const char* keys[] = {"\"wav\"",       "\"mp3\"",     "\"flac\"",         "\"pattern\"",
                          "\"exportDir\"", "\"lastDir\"", "\"autoTemplate\"", "\"allMask\""};
    // indexOf gives -1 for a missing key, which is never greater than last, so this loop catches
    // absent keys as well as misplaced ones.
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
    // The opposite of the default, so a kept value can be told from one that was reset.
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

    for (auto* text : {"plain text", "42", "", "{ broken"})
    {
        sx::Settings t;
        t.exportDir = "/kept";
        write ("ajustes.json", text);
        t.load();
        EXPECT_EQ (t.exportDir, "/kept") << text;
        EXPECT_TRUE (t.wav);
    }

    // An array counts as a record without keys, unlike the texts above: strings are emptied and
    // flags keep their value.
    sx::Settings arr;
    arr.exportDir = "/gone";
    arr.flac = true;
    write ("ajustes.json", "[1, 2]");
    arr.load();
    EXPECT_EQ (arr.exportDir, "");
    EXPECT_TRUE (arr.flac);

    // Values of another type are converted: 0 is false, 2 is true and the number 12 becomes the
    // text "12".
    sx::Settings conv;
    write ("ajustes.json", "{ \"wav\": 0, \"flac\": 2, \"pattern\": 12, \"allMask\": 4 }");
    conv.load();
    EXPECT_FALSE (conv.wav);
    EXPECT_TRUE (conv.flac);
    EXPECT_EQ (conv.pattern, "12");
    EXPECT_EQ (conv.allMask, 4);
}

TEST_F (SettingsFiles, TemplatesRoundTripOnlyTheCreditFields)
{
    // Of these five entries two survive. The empty name, the bare 3 and the entry without a name
    // are dropped, while a single space is a valid name. Keys 12 and 16 are ignored on loading.
    write ("plantillas.json",
           "[ { \"name\": \"Casa\", \"8\": \"Prod\", \"9\": \"Eng\", \"12\": \"ISRC\", \"16\": \"c\", \"7\": \"Pop\" },"
           "  { \"name\": \"\", \"8\": \"x\" }, 3, { \"8\": \"no name\" },"
           "  { \"name\": \" \", \"13\": \"Sello\" } ]");
    std::vector<sx::CreditTemplate> list;
    // A stale entry: the size of 2 below also proves that loading replaces the list and does not
    // append to it.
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
    // The order on disk is not numeric: key 7 comes after 13.
    EXPECT_LT (text.indexOf ("\"name\""), text.indexOf ("\"8\""));
    EXPECT_LT (text.indexOf ("\"11\""), text.indexOf ("\"13\""));
    EXPECT_LT (text.indexOf ("\"13\""), text.indexOf ("\"7\""));

    std::vector<sx::CreditTemplate> again;
    sx::loadCreditTemplates (again);
    ASSERT_EQ (again.size(), 2u);
    EXPECT_EQ (again[0].values[sx::Title], "");
    EXPECT_EQ (again[0].values[sx::Producer], "Prod");

    sx::saveCreditTemplates ({});
    EXPECT_EQ (file ("plantillas.json").loadFileAsString().removeCharacters (" \r\n"), "[]");

    // The list still holds two templates here, so a file of the wrong shape must clear it.
    write ("plantillas.json", "{ \"name\": \"x\" }");
    sx::loadCreditTemplates (again);
    EXPECT_TRUE (again.empty());
}

// What a damaged disk, another program or a hostile process can leave where a settings file belongs.
struct HostileFile
{
    const char* what;
    // Expects a free path: neither the symbolic link nor the FIFO replaces an existing entry.
    std::function<void (const juce::File&)> make;
};

// The deep nestings would exhaust the stack of a recursive parser. In the second one, a depth
// count that knows only double quotes would take the quote inside '"' for an opening one and miss
// every bracket after it. /dev/zero never ends, and opening a FIFO to read normally waits for a
// writer, so a plain read would hang the test. The 6 MB text is well-formed and is refused for its
// size.
const HostileFile hostileFiles[] = {
    {"nested 100 000 deep",
     [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("[", 100000)); }},
    {"nested behind a string in single quotes",
     [] (const juce::File& f) { f.replaceWithText ("['\"', " + juce::String::repeatedString ("[", 100000)); }},
    {"objects nested 100 000 deep",
     [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("{\"a\":", 100000)); }},
    {"link to /dev/zero", [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, false); }},
    {"FIFO", [] (const juce::File& f) { mkfifo (f.getFullPathName().toRawUTF8(), 0600); }},
    {"6 MB", [] (const juce::File& f)
     { f.replaceWithText ("{\"pattern\": \"" + juce::String::repeatedString ("x", 6 << 20) + "\"}"); }},
    {"not UTF-8", [] (const juce::File& f) { f.replaceWithData ("{\"pattern\": \"caf\xe9\"}", 18); }},
};

TEST_F (SettingsFiles, HostileSettingsFilesLeaveTheRecordAsItWas)
{
    for (const auto& hostile : hostileFiles)
    {
        file ("ajustes.json").deleteFile();
        hostile.make (file ("ajustes.json"));
        sx::Settings s;
        // Treating the file as a record without keys would empty this text, so "/kept" shows that
        // nothing was applied.
        s.exportDir = "/kept";
        s.load();
        EXPECT_EQ (s.exportDir, "/kept") << hostile.what;
        EXPECT_EQ (s.pattern, "{n} - {artista} - {titulo} (Master)") << hostile.what;
    }

    // Deep enough for anything real, and brackets inside strings are text.
    write ("ajustes.json", ("{\"pattern\": \"" + juce::String::repeatedString ("[{", 500) + "\", \"x\": " +
                            juce::String::repeatedString ("[", 60) + juce::String::repeatedString ("]", 60) + "}")
                               .toRawUTF8());
    // The 60 arrays inside the object make 61 levels, which must load, and the 1000 brackets in
    // the pattern must not count.
    sx::Settings deep;
    deep.load();
    EXPECT_EQ (deep.pattern, juce::String::repeatedString ("[{", 500));
}

TEST_F (SettingsFiles, TemplatesThatDoNotLoadAreSetAsideBeforeTheListIsWritten)
{
    sx::CreditTemplate made;
    made.name = "Nueva";
    made.values[sx::Producer] = "Leo";

    // Adds two cases that matter only for templates: an object is a proper settings file but not a
    // list.
    std::vector<HostileFile> damaged (std::begin (hostileFiles), std::end (hostileFiles));
    damaged.push_back ({"a comma missing",
                        [] (const juce::File& f) { f.replaceWithText ("[ { \"name\": \"Casa\" \"8\": \"Ana\" } ]"); }});
    damaged.push_back ({"an object", [] (const juce::File& f) { f.replaceWithText ("{ \"name\": \"Casa\" }"); }});
    for (const auto& d : damaged)
    {
        // The wildcard also removes the copy set aside in the previous round, so each case starts
        // with neither file.
        for (const auto& f : sx::getDataFolder().findChildFiles (juce::File::findFiles, false, "plantillas*"))
            f.deleteFile();
        const auto stored = file ("plantillas.json");
        d.make (stored);
        // lstat looks at a link itself, not at /dev/zero behind it. An equal inode number
        // afterwards shows that the entry was renamed, not copied.
        struct stat before;
        ASSERT_EQ (lstat (stored.getFullPathName().toRawUTF8(), &before), 0) << d.what;

        std::vector<sx::CreditTemplate> list;
        EXPECT_FALSE (sx::loadCreditTemplates (list)) << d.what;
        EXPECT_TRUE (list.empty()) << d.what;

        juce::File aside;
        ASSERT_TRUE (sx::saveCreditTemplates ({made}, &aside)) << d.what;
        EXPECT_EQ (aside.getParentDirectory(), sx::getDataFolder()) << d.what;
        EXPECT_TRUE (aside.getFileName().startsWith ("plantillas-sin-leer")) << d.what;
        struct stat after;
        ASSERT_EQ (lstat (aside.getFullPathName().toRawUTF8(), &after), 0) << d.what;
        EXPECT_EQ (after.st_ino, before.st_ino) << d.what << ": the same file, under a new name";

        EXPECT_TRUE (sx::loadCreditTemplates (list)) << d.what;
        ASSERT_EQ (list.size(), 1u) << d.what;
        EXPECT_EQ (list[0].values[sx::Producer], "Leo");

        // Once set aside, the next save has nothing to keep.
        juce::File none;
        ASSERT_TRUE (sx::saveCreditTemplates (list, &none));
        EXPECT_EQ (none, juce::File()) << d.what;
    }

    // A second damaged file goes aside without touching the first one kept.
    write ("plantillas.json", "[ roto");
    // No load comes before this save, so saving has to find the damage by itself.
    juce::File second;
    ASSERT_TRUE (sx::saveCreditTemplates ({made}, &second));
    EXPECT_EQ (second.loadFileAsString(), "[ roto");
    // One from the last round of the loop, whose cleanup removed the earlier ones, and one from
    // this save.
    EXPECT_EQ (sx::getDataFolder().findChildFiles (juce::File::findFiles, false, "plantillas-sin-leer*").size(), 2);

    // Nothing to lose in an empty file or none at all.
    for (const bool emptyFile : {true, false})
    {
        file ("plantillas.json").deleteFile();
        if (emptyFile)
            write ("plantillas.json", "");
        std::vector<sx::CreditTemplate> list;
        EXPECT_TRUE (sx::loadCreditTemplates (list));
        juce::File kept;
        EXPECT_TRUE (sx::saveCreditTemplates ({made}, &kept));
        EXPECT_EQ (kept, juce::File()) << emptyFile;
    }
}

} // namespace
