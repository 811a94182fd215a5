/*
 * Tests the logic behind the pattern dialog on plain lists of tracks, without a window. For
 * renaming, a pattern and a list become a plan of old and new paths, and carrying out that plan
 * moves the files and sorts the results into successes and failure messages. The preview shows the
 * same names beforehand, with a flag for those that cannot be used. Filling goes the other way,
 * from file names into the sheets.
 */
#include "ui/dialogs/PatternPlan.h"
#include "support/LongNames.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{

using namespace sx::ui;

// A list of tracks that need no main view.
struct Tracks
{
    sx::Track& add (const juce::String& path, const char* n = "", const char* artist = "", const char* title = "")
    {
        auto track = std::make_unique<sx::Track>();
        // Ids count from 1 in the order of adding, so the track at index 0 has id 1. The plan
        // tests tell tracks apart by them.
        track->id = (int)owned.size() + 1;
        track->data.path = path;
        track->data.sheet.fields[sx::TrackNumber] = n;
        // JUCE takes a plain char pointer as ASCII, so names with accents must be decoded as
        // UTF-8.
        track->data.sheet.fields[sx::Artist] = juce::String::fromUTF8 (artist);
        track->data.sheet.fields[sx::Title] = juce::String::fromUTF8 (title);
        owned.push_back (std::move (track));
        list.push_back (owned.back().get());
        return *owned.back();
    }

    // The tracks live behind pointers, so references handed out by add and the entries of list
    // stay valid when this vector grows.
    std::vector<std::unique_ptr<sx::Track>> owned;
    std::vector<sx::Track*> list;
};

const juce::String pattern = "{n} - {artista} - {titulo}";

TEST (PatternPreview, RenameRowsShowTheNewFileNames)
{
    struct Case
    {
        const char *path, *n, *artist, *title, *oldName, *newText;
    };
    // The number is cut at a slash and padded to two digits: "1" gives "01" and "12/14" gives
    // "12". Slash and question mark turn into dashes, while the opening "¿" is kept.
    const Case cases[] = {
        {"/m/a.wav", "1", "Ana", "Luz", "a.wav", "01 - Ana - Luz.wav"},
        {"/m/b.FLAC", "12/14", "Ana", "Sol", "b.FLAC", "12 - Ana - Sol.FLAC"}, // the extension as it was
        {"/m/c.mp3", "", "", "Mar", "c.mp3", "Mar.mp3"},                       // empty tokens leave no dashes
        {"/m/d.wav", "", "", "", "d.wav", "-.wav"},                   // the separators between empty tokens stay
        {"/m/.wav", "3", "Bea", "Río", ".wav", "03 - Bea - Río.wav"}, // the whole name is its extension
        {"/m/e.aiff", "4", "AC/DC", "¿Qué?", "e.aiff", "04 - AC-DC - ¿Qué-.aiff"}, // no separators in a name
        {"/m/sin extension", "5", "Ana", "Luz", "sin extension", "05 - Ana - Luz"},
    };
    for (const auto& c : cases)
    {
        Tracks t;
        t.add (juce::String::fromUTF8 (c.path), c.n, c.artist, c.title);
        // The first argument selects the direction: true previews renaming, false previews filling
        // the sheets.
        const auto preview = buildPreview (true, pattern, t.list);
        ASSERT_EQ (preview.rows.size(), 1u);
        EXPECT_EQ (preview.rows[0].oldName, juce::String::fromUTF8 (c.oldName)) << c.path;
        EXPECT_EQ (preview.rows[0].newText, juce::String::fromUTF8 (c.newText)) << c.path;
        EXPECT_TRUE (preview.rows[0].fits);
    }
}

TEST (PatternPreview, FillRowsShowWhatTheNameFillsOrThatItDoesNotFit)
{
    const juce::String unfit = juce::String::fromUTF8 ("no calza con el patrón (se salta)");
    struct Case
    {
        const char* path;
        bool fits;
        const char* newText;
    };
    // The last token takes the rest of the name, so "Sol - Live" stays whole. "Ana - Luz" has one
    // separator where the pattern needs two and does not fit. A first part that is no number still
    // fits but leaves the number empty.
    const Case cases[] = {
        {"/m/01 - Ana - Luz.wav", true, "#1  ·  Ana  ·  Luz"},
        {"/m/7 - Bea - Sol - Live.flac", true, "#7  ·  Bea  ·  Sol - Live"},
        {"/m/Ana - Luz.wav", false, nullptr},
        {"/m/.wav", false, nullptr}, // its stem is ".wav"
        {"/m/x - Ana - Luz.wav", true, "#  ·  Ana  ·  Luz"},
    };
    for (const auto& c : cases)
    {
        Tracks t;
        auto& track = t.add (juce::String::fromUTF8 (c.path), "9", "Viejo", "Viejo");
        // A copy, so that a change made to the track's sheet by the preview would show in the
        // comparison.
        const auto before = track.data.sheet;
        const auto preview = buildPreview (false, pattern, t.list);
        ASSERT_EQ (preview.rows.size(), 1u);
        EXPECT_EQ (preview.rows[0].fits, c.fits) << c.path;
        EXPECT_EQ (preview.rows[0].newText, c.fits ? juce::String::fromUTF8 (c.newText) : unfit) << c.path;
        EXPECT_TRUE (track.data.sheet == before); // the preview changes nothing
    }
}

TEST (PatternPreview, ListsTenRowsThenAnEllipsis)
{
    // The counts lie on both sides of the limit: ten targets still fit without an ellipsis, and
    // from eleven on the rows stay at ten.
    for (const auto& [targets, rows, more] :
         {std::tuple{0, 0, false}, std::tuple{9, 9, false}, std::tuple{10, 10, false}, std::tuple{11, 10, true},
          std::tuple{12, 10, true}})
    {
        Tracks t;
        for (int i = 0; i < targets; ++i)
            t.add ("/m/" + juce::String (i) + ".wav");
        const auto preview = buildPreview (true, pattern, t.list);
        EXPECT_EQ ((int)preview.rows.size(), rows) << targets;
        EXPECT_EQ (preview.more, more) << targets;
    }
}

TEST (RenamePlan, LeavesOutUnchangedNamesAndKeepsCaseChanges)
{
    Tracks t;
    t.add ("/m/01 - Ana - Luz.wav", "1", "Ana", "Luz"); // already named so: left out
    t.add ("/m/02 - ana - sol.wav", "2", "Ana", "Sol"); // differs in case only: renamed
    t.add ("/m/x.wav", "3", "Ana", "Mar");
    t.add ("/m/y.wav", "3", "Ana", "Mar"); // the same name as the one before: still planned
    const auto plan = planRenames (pattern, t.list);
    ASSERT_EQ (plan.size(), 3u);
    // Track 1 is left out, so plan positions and track ids no longer run in step and each entry
    // must carry its id.
    EXPECT_EQ (plan[0].trackId, 2);
    EXPECT_EQ (plan[0].to.getFullPathName(), "/m/02 - Ana - Sol.wav");
    EXPECT_EQ (plan[1].from.getFullPathName(), "/m/x.wav");
    EXPECT_EQ (plan[1].to.getFullPathName(), "/m/03 - Ana - Mar.wav");
    EXPECT_EQ (plan[2].trackId, 4);
    // Planning leaves the clash between the two tracks in place; it is settled when the renames
    // are carried out.
    EXPECT_EQ (plan[2].to, plan[1].to);
}

TEST (RenamePlan, CarriesOutRenamesWithoutEverReplacingAFile)
{
    sxtest::TempDir dir;
    const auto folder = dir.get().getFullPathName() + "/";
    for (const char* name : {"a.wav", "b.wav", "c.wav", "e.wav", "02 - Ana - Sol.wav"})
        ASSERT_TRUE (dir.file (name).replaceWithText (name));

    Tracks t;
    t.add (folder + "a.wav", "1", "Ana", "Luz");
    t.add (folder + "b.wav", "1", "Ana", "Luz"); // the same new name as a.wav
    t.add (folder + "c.wav", "2", "Ana", "Sol"); // a file of that name is already there
    t.add (folder + "d.wav", "4", "Ana", "Mar"); // gone from the disk
    t.add (folder + "e.wav", "5", "Ana", "Paz"); // its new name appears after the plan was made
    const auto plan = planRenames (pattern, t.list);
    // Clashing names and the missing file are all planned, so each of them reaches the report.
    ASSERT_EQ (plan.size(), 5u);
    // Written between planning and moving, so a check made while planning could not catch it. The
    // target has to be looked at when the file is moved.
    ASSERT_TRUE (dir.file ("05 - Ana - Paz.wav").replaceWithText ("intruso"));

    const auto report = carryOutRenames (plan);
    ASSERT_EQ (report.done.size(), 1u);
    EXPECT_EQ (report.done[0].trackId, 1);
    // Failures come in plan order. A taken name is reported under the new name, a file that could
    // not be moved under its old one.
    EXPECT_EQ (report.failures.joinIntoString ("\n"),
               juce::String::fromUTF8 ("01 - Ana - Luz.wav: ya existe un archivo con ese nombre\n"
                                       "02 - Ana - Sol.wav: ya existe un archivo con ese nombre\n"
                                       "d.wav: no se pudo renombrar (¿abierto en otro programa?)\n"
                                       "05 - Ana - Paz.wav: ya existe un archivo con ese nombre"));

    // Every file keeps its contents under a name of its own.
    EXPECT_EQ (dir.file ("01 - Ana - Luz.wav").loadFileAsString(), "a.wav");
    EXPECT_FALSE (dir.file ("a.wav").exists());
    EXPECT_EQ (dir.file ("b.wav").loadFileAsString(), "b.wav");
    EXPECT_EQ (dir.file ("c.wav").loadFileAsString(), "c.wav");
    EXPECT_EQ (dir.file ("02 - Ana - Sol.wav").loadFileAsString(), "02 - Ana - Sol.wav");
    EXPECT_EQ (dir.file ("e.wav").loadFileAsString(), "e.wav");
    EXPECT_EQ (dir.file ("05 - Ana - Paz.wav").loadFileAsString(), "intruso");
    // Five files at the start plus the one added later make six; the rename of a.wav changes a
    // name and adds none.
    EXPECT_EQ (dir.get().getNumberOfChildFiles (juce::File::findFiles), 6);
}

TEST (RenamePlan, NamesUpToTheFileSystemLimitRenameAndLongerOnesShowAndSaySo)
{
    sxtest::TempDir dir;
    for (const bool accented : {false, true})
        for (int bytes = 250; bytes <= 260; ++bytes) // of the new name, extension included
        {
            SCOPED_TRACE (juce::String (bytes) + (accented ? " bytes with accents" : " bytes"));
            const auto file = dir.file ("viejo.wav");
            ASSERT_TRUE (file.replaceWithText ("audio"));
            Tracks t;
            // The extension takes 4 bytes, so a title of 251 bytes gives a name of 255 and still
            // fits, while 252 does not. An accented letter takes more than one byte in UTF-8, so
            // the accented round shows that bytes are counted and not characters.
            t.add (file.getFullPathName()).data.sheet.fields[sx::Title] = sxtest::textOfBytes (bytes - 4, accented);
            const bool fits = bytes <= 255;
            EXPECT_EQ (buildPreview (true, "{titulo}", t.list).rows[0].fits, fits); // red in the preview

            const auto report = carryOutRenames (planRenames ("{titulo}", t.list));
            EXPECT_EQ (report.done.size(), fits ? 1u : 0u);
            if (fits)
                EXPECT_EQ (report.done[0].to.loadFileAsString(), "audio");
            else
                EXPECT_EQ (report.failures.joinIntoString ("\n"), "viejo.wav: el nombre nuevo es demasiado largo");
            // Each round starts with an empty folder, whatever name the file ended up with. The
            // folder itself goes too and must be made again.
            dir.get().deleteRecursively();
            dir.get().createDirectory();
        }
}

// A name starting with "~" would leave the folder for the home or the working folder.
TEST (RenamePlan, ATitleStartingWithATildeStaysInItsFolder)
{
    sxtest::TempDir dir;
    const auto file = dir.file ("pista.wav");
    ASSERT_TRUE (file.replaceWithText ("audio"));
    Tracks t;
    t.add (file.getFullPathName(), "", "", "~Intro");
    EXPECT_EQ (buildPreview (true, "{titulo}", t.list).rows[0].newText, "Intro.wav");

    const auto plan = planRenames ("{titulo}", t.list);
    ASSERT_EQ (plan.size(), 1u);
    ASSERT_EQ (plan[0].to.getFullPathName(), dir.file ("Intro.wav").getFullPathName()); // checked before any move
    const auto report = carryOutRenames (plan);
    EXPECT_TRUE (report.failures.isEmpty());
    EXPECT_EQ (dir.file ("Intro.wav").loadFileAsString(), "audio");
    // A count of one shows that the file was moved and not copied.
    EXPECT_EQ (dir.get().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (FillFromNames, FillsTheFittingSheetsAndCountsThem)
{
    Tracks t;
    t.add ("/m/01 - Ana - Luz.wav", "", "", "");
    t.add ("/m/sin patron.wav", "8", "Bea", "Sol");
    t.add ("/m/3 - Ceci - Mar.flac", "", "", "");
    // The result counts the sheets that were filled: the second name has no separators, which
    // leaves two of three.
    EXPECT_EQ (fillSheetsFromNames (pattern, t.list), 2);
    EXPECT_EQ (t.owned[0]->data.sheet.fields[sx::TrackNumber], "1");
    EXPECT_EQ (t.owned[0]->data.sheet.fields[sx::Artist], "Ana");
    EXPECT_EQ (t.owned[0]->data.sheet.fields[sx::Title], "Luz");
    EXPECT_EQ (t.owned[1]->data.sheet.fields[sx::Title], "Sol"); // did not fit: untouched
    EXPECT_EQ (t.owned[2]->data.sheet.fields[sx::Artist], "Ceci");
}

} // namespace
