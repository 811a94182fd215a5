/*
 * Checks how audio files are found and added to the main view, mostly with real files in a
 * temporary directory. The helpers build those files and turn results into short joined texts, so
 * one comparison covers both content and order. The search is tested first by itself; the adding
 * tests then go through the main view and read back its tracks, status text, settings and message
 * box. Short lists are finished when the call returns, while the long one needs the message loop
 * to run before its result can be checked.
 */
#include "sheet/TagFile.h"
#include "support/AudioFixtures.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "ui/dialogs/UnreadableNames.h"
#include "ui/main/MainTexts.h"
#include "ui/tracks/AudioFileSearch.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

using sx::ui::collectAudioPaths;
using sxtest::MainFixture;

// A short real WAV; with a title when one is given.
juce::File writeWav (const juce::File& file, const juce::String& title = {})
{
    // The names passed in may lie in folders that do not exist yet, such as "masters/a.wav", so
    // the parent is made first.
    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    EXPECT_TRUE (sxtest::writeSignalFile (wav, file, 44100.0, 1, 16, 2000));
    // Without a title no sheet is written at all, which leaves a file that has never been tagged.
    if (title.isNotEmpty())
    {
        sx::TagSheet sheet;
        sheet.fields[sx::Title] = title;
        juce::String error;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE (sx::writeTagSheet (file, sheet, error)) << error;
    }
    return file;
}

// Makes a file whose content is the single letter x. That is enough wherever only the name
// decides, and it cannot be read as audio or as an image.
juce::File touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    return file;
}

// Cuts the temporary directory off each path, so expected lists can be written as fixed text
// wherever that directory is.
juce::StringArray relative (const juce::StringArray& paths, const juce::File& root)
{
    juce::StringArray list;
    for (const auto& path : paths)
        list.add (juce::File (path).getRelativePathFrom (root));
    return list;
}

// Names in the order of the full track list, not of the filtered rows, so a search in force would
// not change the result.
juce::StringArray trackFileNames (MainFixture& m)
{
    juce::StringArray list;
    for (auto& track : m.access.tracks())
        list.add (juce::File (track->data.path).getFileName());
    return list;
}

// Items keep the order they are given in, and a folder is replaced in its place by its sorted
// contents. The expected list has "loose.AAC", given directly, but not "z.aac", which is found
// inside the folder. "missing.wav" is kept although it does not exist, so a path is not dropped
// here for being absent.
TEST (AudioFileSearch, FoldersSortedIgnoringCaseAndFilesByExtensionInTheGivenOrder)
{
    sxtest::TempDir dir;
    const auto root = dir.file ("set");
    for (const char* name : {"b.WAV", "A.mp3", "a.Flac", "sub/c.aiff", "sub/deep/d.m4a", ".x.sondrix.wav", "z.aac",
                             "notes.txt", "cover.png", ".hidden/e.wave", "f.mp4", "g.aif"})
        touch (root.getChildFile (name));
    const auto single = touch (dir.file ("loose.AAC"));
    const auto document = touch (dir.file ("notes.pdf"));

    const auto found = collectAudioPaths ({single, root, document, dir.file ("missing.wav")});
    EXPECT_EQ (relative (found, dir.get()).joinIntoString ("|"),
               juce::String ("loose.AAC|set/.hidden/e.wave|set/.x.sondrix.wav|set/a.Flac|set/A.mp3|set/b.WAV|"
                             "set/f.mp4|set/g.aif|set/sub/c.aiff|set/sub/deep/d.m4a|missing.wav"));

    // A folder at a time, as adding steps through a long tree between other work, finds the same.
    sx::ui::AudioPathCollector collector ({single, root, document, dir.file ("missing.wav")});
    // Counts the calls that report work left. A collector doing everything in its first call would
    // leave this at 0.
    int steps = 0;
    while (!collector.step (1))
        ++steps;
    EXPECT_GT (steps, 5);
    EXPECT_EQ (collector.paths(), found);

    // Letters beyond ASCII stand where compareIgnoreCase puts them.
    const auto accents = dir.file ("acentos");
    // The expected order is computed with the comparison itself, not typed in, as the place of
    // accented letters depends on it.
    juce::StringArray expected;
    for (const char* name : {"zeta.wav", "Ñu.wav", "ña.wav", "Na.wav", "Éxito.wav", "exito.wav", "éxito.wav"})
        expected.add (touch (accents.getChildFile (juce::String::fromUTF8 (name))).getFullPathName());
    // Names equal apart from case are ordered by the exact comparison. Without that second key
    // their order would be unspecified, since std::sort does not keep equal elements in place.
    std::sort (expected.begin(), expected.end(),
               [] (const juce::String& a, const juce::String& b)
               {
                   const int c = a.compareIgnoreCase (b);
                   return c != 0 ? c < 0 : a.compare (b) < 0;
               });
    EXPECT_EQ (collectAudioPaths ({accents}), expected);
}

// The links make a loop (set/sub/back-to-top leads to set) and a second way into the same folder
// (set/again leads to set/sub). Following them blindly would never end, or would list a.wav more
// than once.
TEST (AudioFileSearch, ALinkCycleEndsAndAFolderReachedTwiceIsSearchedOnce)
{
    sxtest::TempDir dir;
    const auto root = dir.file ("set");
    touch (root.getChildFile ("sub/a.wav"));
    // The call is made on the target and takes the link to create, so this link points up at the
    // root.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("sub/back-to-top"), false));
    ASSERT_TRUE (root.getChildFile ("sub").createSymbolicLink (root.getChildFile ("again"), false));
    const auto found = collectAudioPaths ({root});
    ASSERT_EQ (found.size(), 1);
    // Only the ending is checked: the file may be reached as set/sub/a.wav or as set/again/a.wav,
    // and either is right.
    EXPECT_TRUE (found[0].endsWith ("a.wav"));
}

TEST (MainAdding, StatusesForEveryOutcome)
{
    MainFixture m;
    sxtest::TempDir dir;
    const auto folder = dir.file ("masters");
    const auto a = writeWav (folder.getChildFile ("a.wav"), "Uno");
    writeWav (folder.getChildFile ("b.wav"));
    writeWav (folder.getChildFile (".b.sondrix.wav")); // a leftover of the safe save: neither added nor counted
    touch (dir.file ("readme.txt"));

    // The rows run in order on one fixture and build on each other. The first adds a.wav; the
    // second finds a.wav present and b.wav new, hence 1 added and 1 already there; the third finds
    // both present and adds nothing.
    const struct
    {
        juce::Array<juce::File> items;
        const char* status;
        int tracksAfter;
    } steps[] = {
        {{a}, "1 tema agregado", 1},
        {{folder}, "1 tema agregado (1 ya estaban)", 2},
        {{folder}, "Esos temas ya están en la lista", 2},
        {{dir.file ("readme.txt"), dir.file (".b.sondrix.wav")},
         "No hay audio compatible ahí (WAV, MP3, FLAC, M4A, AIFF)",
         2},
        {{}, "", 2},
    };
    for (const auto& step : steps)
    {
        // Cleared before each step so a message left by the previous one cannot pass. The last row
        // relies on it: adding nothing must leave the text empty.
        m.access.statusText() = {};
        // A list this short is read before the call returns, so the checks follow without pumping
        // messages.
        m.main.addFiles (step.items);
        EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 (step.status));
        EXPECT_EQ ((int)m.access.tracks().size(), step.tracksAfter) << step.status;
    }
    EXPECT_EQ (trackFileNames (m).joinIntoString ("|"), juce::String ("a.wav|b.wav"));
    // Ids start at 1 and follow the order of adding, and the calls that added nothing used none
    // up.
    EXPECT_EQ (m.track (0).id, 1);
    EXPECT_EQ (m.track (1).id, 2);
    EXPECT_EQ (m.access.visibleTracks().size(), 2u);
    // The first track became the current one and stayed so when b.wav was added later.
    EXPECT_EQ (m.main.getCurrentTrack(), &m.track (0));
}

// The template fills gaps and does not replace what the file has: "Ya tiene" stays as the producer
// of the first track, while its missing genre becomes "Cumbia".
TEST (MainAdding, ANewTrackCarriesItsSheetAndTheDefaultCredits)
{
    MainFixture m;
    sxtest::TempDir dir;
    const auto own = writeWav (dir.file ("own.wav"));
    {
        sx::TagSheet sheet;
        sheet.fields[sx::Title] = "Propio";
        sheet.fields[sx::Producer] = "Ya tiene";
        sheet.fields[sx::Label] = " ";
        juce::String error;
        ASSERT_TRUE (sx::writeTagSheet (own, sheet, error)) << error;
    }
    const auto bare = writeWav (dir.file ("bare.wav"));
    sx::CreditTemplate credits;
    credits.name = juce::String::fromUTF8 ("Mis créditos");
    credits.values[sx::Producer] = "Prod";
    credits.values[sx::Genre] = "Cumbia";
    m.access.templates() = {credits};
    // The settings refer to the template by name, so the same name must be in the template list
    // for it to be applied.
    m.access.settings().autoTemplate = credits.name;

    m.main.addFiles ({own, bare});
    ASSERT_EQ (m.access.tracks().size(), 2u);
    const auto& first = m.track (0).data;
    EXPECT_TRUE (first.readOk);
    EXPECT_EQ (first.info.format, juce::String ("WAV"));
    // fileSheet holds what was read from the file and sheet the values being edited; the checks
    // below tell the two apart.
    EXPECT_EQ (first.fileSheet.fields[sx::Title], juce::String ("Propio"));
    EXPECT_EQ (first.sheet.fields[sx::Producer], juce::String ("Ya tiene"));
    EXPECT_EQ (first.sheet.fields[sx::Genre], juce::String ("Cumbia"));
    const auto& second = m.track (1).data;
    EXPECT_EQ (second.sheet.fields[sx::Producer], juce::String ("Prod"));
    EXPECT_TRUE (second.fileSheet.fields[sx::Producer].isEmpty()); // the template reaches the edited sheet only
    // The two sheets differ as soon as the template is applied, so a newly added track can already
    // count as unsaved.
    EXPECT_TRUE (second.hasUnsavedChanges());
    EXPECT_TRUE (m.track (0).data.marked);
}

// Needs a file system that tells upper from lower case; on another one the second write would hit
// the first file. Names differing only in case are two tracks, while a link to a listed file is
// the same track.
TEST (MainAdding, SameFilesAndDifferentFilesOnThisFileSystem)
{
    MainFixture m;
    sxtest::TempDir dir;
    const auto lower = writeWav (dir.file ("tema.wav"));
    const auto upper = writeWav (dir.file ("TEMA.WAV")); // another file here, whatever the letters
    const auto link = dir.file ("enlace.wav");
    ASSERT_TRUE (lower.createSymbolicLink (link, false));
    m.main.addFiles ({lower, upper, link});
    EXPECT_EQ (trackFileNames (m).joinIntoString ("|"), juce::String ("tema.wav|TEMA.WAV"));
    // The link is counted as already there although its target came in with this very call, so
    // duplicates are also caught within one batch.
    EXPECT_EQ (m.access.statusText(), juce::String ("2 temas agregados (1 ya estaban)"));
}

TEST (MainAdding, UnreadableFilesStayUnanalysedAndTheLastFolderIsTheFirstCandidates)
{
    MainFixture m;
    sxtest::TempDir dir;
    const auto folder = dir.file ("album");
    folder.getChildFile ("A").createDirectory();
    // The target gone.wav is never created. The link has an audio name, so the search lists it,
    // but opening it fails.
    ASSERT_TRUE (dir.file ("gone.wav").createSymbolicLink (folder.getChildFile ("A/roto.wav"), false)); // unreadable
    writeWav (folder.getChildFile ("b.wav"));
    m.main.addFiles ({folder});
    ASSERT_EQ (m.access.tracks().size(), 2u);
    // The unreadable file keeps its place in the list, ahead of b.wav, and carries the error
    // instead of being dropped.
    EXPECT_FALSE (m.track (0).data.readOk);
    EXPECT_TRUE (m.track (0).data.readError.isNotEmpty());
    EXPECT_FALSE (m.track (0).data.analysis.analysing); // no analysis for an unreadable file
    EXPECT_TRUE (m.track (1).data.analysis.analysing);
    // Both tracks are counted, the unreadable one included.
    EXPECT_EQ (m.access.statusText(), juce::String ("2 temas agregados"));
    // The remembered folder is the one holding the first file found, album/A, not the album folder
    // that was passed in, and it counts even though that file could not be read.
    EXPECT_EQ (m.access.settings().lastDir, folder.getChildFile ("A").getFullPathName());
    // The settings were written.
    sx::Settings stored;
    // A separate object is loaded, so the value can only come from storage and not from the
    // fixture's memory.
    stored.load();
    EXPECT_EQ (stored.lastDir, folder.getChildFile ("A").getFullPathName());
}

// A long list is read a slice at a time through the message loop; calls made meanwhile wait their turn, so the
// order of the tracks and the messages are those of reading everything at once.
TEST (MainAdding, ALongListIsReadInSlicesAndLaterCallsWaitTheirTurn)
{
    sxtest::TempDir dir;
    const auto folder = dir.file ("catalogo");
    // Padding to three digits makes alphabetical order equal to numeric order: "tema 002" sorts
    // before "tema 010", which the name checks by index below depend on.
    for (int i = 0; i < 250; ++i)
        touch (folder.getChildFile ("tema " + juce::String (i).paddedLeft ('0', 3) + ".wav"));
    const auto loose = touch (dir.file ("suelto.mp3"));
    MainFixture m;
    const auto& tracks = m.access.tracks();

    m.main.addFiles ({folder});
    EXPECT_LT (tracks.size(), 250u); // read a slice at a time from the message loop
    // The result message is written once the whole list has been read, so there is none yet.
    EXPECT_TRUE (m.access.statusText().isEmpty());
    m.main.addFiles ({folder, loose}); // its folder is listed by the time its turn comes
    // Waits for words that only the second call can produce, as the first one meets no duplicates.
    // Waiting for just any status could stop after the first call.
    sxtest::pumpUntil ([&] { return m.access.statusText().contains ("ya estaban"); });

    ASSERT_EQ (tracks.size(), 251u);
    auto names = trackFileNames (m);
    EXPECT_EQ (names[0], "tema 000.wav");
    EXPECT_EQ (names[249], "tema 249.wav");
    EXPECT_EQ (names[250], "suelto.mp3");
    // The second call brings 251 files: the 250 added by the first call while it waited, and the
    // new suelto.mp3.
    EXPECT_EQ (m.access.statusText(), "1 tema agregado (250 ya estaban)");
    EXPECT_EQ (m.access.visibleTracks().size(), 251u);
    // These two texts depend on their arguments alone, so they are checked with fixed numbers and
    // not in the middle of adding.
    EXPECT_EQ (sx::ui::addingProgress (100, 250), juce::String::fromUTF8 ("Agregando 100 de 250 archivos…"));
    EXPECT_EQ (sx::ui::searchingProgress (1200), juce::String::fromUTF8 ("Buscando audio… 1200 archivos"));
}

TEST (MainAdding, DroppingOneImageSetsTheCoverOnlyWhenTracksAreListed)
{
    MainFixture m;
    sxtest::TempDir dir;
    touch (dir.file ("cover.png"));
    m.main.fileDragEnter ({}, 0, 0);
    // Entering sets the drag flag and dropping must clear it, whatever becomes of the files.
    EXPECT_TRUE (m.access.fileDragOver());
    m.main.filesDropped ({dir.file ("cover.png").getFullPathName()}, 10, 10);
    EXPECT_FALSE (m.access.fileDragOver());
    // With no track to receive a cover, the image takes the path of any other file and is reported
    // as not being audio.
    EXPECT_EQ (m.access.statusText(),
               juce::String::fromUTF8 ("No hay audio compatible ahí (WAV, MP3, FLAC, M4A, AIFF)"));
    EXPECT_TRUE (m.access.tracks().empty());
    // The view accepts the drag even with no names to look at; what the files are is decided at
    // the drop.
    EXPECT_TRUE (m.main.isInterestedInFileDrag ({}));

    // With tracks listed one image becomes the cover and adds nothing; two images are not audio.
    m.addTracks ({"/m/a.wav"});
    // The earlier message is cleared, so the next one must come from this drop.
    m.access.statusText() = {};
    m.main.filesDropped ({dir.file ("cover.png").getFullPathName()}, 10, 10);
    EXPECT_EQ (m.access.tracks().size(), 1u);
    EXPECT_EQ (m.access.statusText(), "No se pudo leer la imagen"); // reached the cover command: the file is empty
    touch (dir.file ("back.jpg"));
    m.main.filesDropped ({dir.file ("cover.png").getFullPathName(), dir.file ("back.jpg").getFullPathName()}, 10, 10);
    EXPECT_EQ (m.access.statusText(),
               juce::String::fromUTF8 ("No hay audio compatible ahí (WAV, MP3, FLAC, M4A, AIFF)"));
}

// The window's peer looks for a drop target among the components under the mouse by dynamic_cast: the main view
// must be one from the outside, or files dropped on the window go nowhere.
TEST (MainAdding, TheWindowFindsTheViewAsAFileDropTarget)
{
    MainFixture m;
    // Seen as a plain Component, the cast has to be resolved at run time, and it gives null when
    // the drop target is not a public base.
    juce::Component& component = *m.view;
    EXPECT_NE (dynamic_cast<juce::FileDragAndDropTarget*> (&component), nullptr);
}

// Names that are not valid UTF-8 cannot be opened through a juce::String path. They must be
// reported by full path without keeping the good files beside them from being added.
TEST (MainAdding, NamesThatAreNotTextAreListedInABoxAndTheRestIsAdded)
{
    MainFixture m;
    sxtest::TempDir dir;
    const auto folder = dir.file ("archivo viejo");
    writeWav (folder.getChildFile ("bien.wav"));
    // The path is joined by hand because getChildFile takes a leading ~ for an absolute path and
    // would leave the folder.
    writeWav (juce::File (folder.getFullPathName() + "/~Intro.wav")); // stays in its folder
    for (const char* latin1 : {"/Caf\xe9.wav", "/sub/\xc9xito.mp3"})
    {
        // Kept as a std::string and opened with fopen, so the raw bytes reach the file system
        // unchanged.
        const auto path = folder.getFullPathName().toStdString() + latin1;
        // Only the part before the last slash goes through juce::File; it holds no odd bytes, so
        // the folder is made correctly.
        juce::File (path.substr (0, path.rfind ('/'))).createDirectory();
        FILE* f = std::fopen (path.c_str(), "w");
        ASSERT_NE (f, nullptr);
        std::fclose (f);
    }
    const auto loose = writeWav (dir.file ("suelto.wav"));

    // A drop as JUCE hands it over: the names decoded from the URI list, unchecked.
    const std::string droppedLatin1 = dir.get().getFullPathName().toStdString() + "/\xfa\xe9.flac";
    const auto unchecked = juce::String::fromUTF8 (droppedLatin1.data(), (int)droppedLatin1.size());
    m.main.filesDropped (juce::StringArray (folder.getFullPathName(), unchecked, loose.getFullPathName()), 0, 0);

    EXPECT_EQ (trackFileNames (m).joinIntoString ("|"), juce::String ("bien.wav|~Intro.wav|suelto.wav"));
    EXPECT_EQ (juce::File (m.track (1).data.path).getParentDirectory(), folder);
    EXPECT_EQ (m.access.statusText(), juce::String ("3 temas agregados"));

    auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Algunos archivos no se abrieron");
    // The UTF-8 form of U+FFFD, the replacement character. Each bad byte is shown as one, so the
    // dropped name with two of them gets two.
    const auto replaced = juce::String::fromUTF8 ("\xef\xbf\xbd");
    const auto message = box->getDescription(); // the title, then the message
    for (const auto& shown : {folder.getFullPathName() + "/Caf" + replaced + ".wav",
                              folder.getFullPathName() + "/sub/" + replaced + "xito.mp3",
                              dir.get().getFullPathName() + "/" + replaced + replaced + ".flac"})
        EXPECT_TRUE (message.contains (shown)) << shown;
    // The box is closed and its end awaited, so no modal component is left over for the tests that
    // follow.
    box->exitModalState (0);
    sxtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
}

// Of 30 names the first 8 are shown, /a/0 to /a/7, and the other 22 are only counted. Looking for
// "/a/8" with its line break therefore checks the exact limit.
TEST (MainAdding, TheBoxShowsAFewNamesAndCountsTheRest)
{
    juce::StringArray names;
    for (int i = 0; i < 30; ++i)
        names.add ("/a/" + juce::String (i));
    const auto message = sx::ui::unreadableNamesMessage (names);
    EXPECT_TRUE (message.startsWith ("/a/0\n/a/1\n"));
    EXPECT_FALSE (message.contains ("/a/8\n"));
    EXPECT_TRUE (message.contains (juce::String::fromUTF8 ("… y 22 más")));
}

} // namespace
