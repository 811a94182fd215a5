/*
 * Tests saving without any view. The job writes a list of sheets, reads each written file back and
 * returns the saved sheets beside the failure texts; the merge then brings a saved sheet into a
 * track that may have been edited meanwhile. The reader can be replaced, which lets a test make
 * the read-back fail after a good write.
 */
#include "ui/jobs/SaveJob.h"
#include "support/AudioFixtures.h"
#include "support/TaggedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{

// The artist is fixed, so two of these sheets differ by title alone.
sx::TagSheet sheetWithTitle (const juce::String& title)
{
    sx::TagSheet sheet;
    sheet.fields[sx::Title] = title;
    sheet.fields[sx::Artist] = "Ana";
    return sheet;
}

juce::File makeWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    EXPECT_TRUE (sxtest::writeSignalFile (wav, file, 44100.0, 2, 16, 4410));
    return file;
}

// Blanks the sheet before failing, so a caller that used it anyway would end up with empty fields.
bool failingRead (const juce::File&, sx::TagSheet& sheet, sx::AudioInfo&, juce::String& error)
{
    sheet = {};
    error = "No se pudo leer el archivo";
    return false;
}

// A field that still equals what was sent takes the value read back; any other value is a newer
// edit and stays. With "Luz " sent and still current, the sheet becomes "Luz". With "Sombra"
// current it stays and is unsaved. "Lu" also differs from the sent "Luz" and stays, but it equals
// the file, so nothing is unsaved.
TEST (SaveJob, MergeKeepsEditsMadeWhileTheSaveRan)
{
    const struct
    {
        const char* name;
        const char* sent;     // title written
        const char* readBack; // title the file now holds
        const char* current;  // the track's edited title when the result arrives
        const char* expectedSheet;
    } cases[] = {
        {"unchanged", "Luz", "Luz", "Luz", "Luz"},
        {"saved trimmed", "Luz ", "Luz", "Luz ", "Luz"},
        {"the file cannot hold the value", "Luz", "", "Luz", ""},
        {"edited during the save", "Luz", "Luz", "Sombra", "Sombra"},
        {"edited to what the file now holds", "Luz", "Lu", "Lu", "Lu"},
    };
    for (const auto& c : cases)
    {
        sx::TrackData track;
        // A title found in no row, so a merge that failed to replace the file sheet would be
        // noticed.
        track.fileSheet = sheetWithTitle ("Antes");
        track.sheet = sheetWithTitle (c.current);
        const auto readBack = sheetWithTitle (c.readBack);
        sx::ui::mergeSavedSheet (track, sheetWithTitle (c.sent), readBack);
        EXPECT_EQ (track.fileSheet, readBack) << c.name;
        EXPECT_EQ (track.sheet.fields[sx::Title], juce::String (c.expectedSheet)) << c.name;
        EXPECT_EQ (track.hasUnsavedChanges(), juce::String (c.expectedSheet) != c.readBack) << c.name;
    }

    // A cover set during the save is an edit too, although every field matches.
    sx::TrackData track;
    track.sheet = sheetWithTitle ("Luz");
    // The length of 8 leaves out the terminating zero of the literal.
    track.sheet.cover = {juce::MemoryBlock ("\x89PNG0000", 8), "image/png"};
    sx::ui::mergeSavedSheet (track, sheetWithTitle ("Luz"), sheetWithTitle ("Luz"));
    EXPECT_TRUE (track.hasUnsavedChanges());
}

TEST (SaveJob, SavesEachFileAndListsTheFailures)
{
    sxtest::TempDir dir;
    const auto good = makeWav (dir.file ("a.wav"));
    dir.file ("b.wav").createDirectory(); // a folder where the file should be
    const auto missing = dir.file ("c.wav");

    // One good file stands before two bad ones: a failure must not stop the job, and the failures
    // must come in the order of the list.
    const auto outcome = sx::ui::saveJob ({{1, good.getFullPathName(), sheetWithTitle ("Luz  ")},
                                           {2, dir.file ("b.wav").getFullPathName(), sheetWithTitle ("B")},
                                           {3, missing.getFullPathName(), sheetWithTitle ("C")}});
    EXPECT_EQ (outcome.saved, 1);
    ASSERT_EQ (outcome.savedSheets.size(), 1u);
    EXPECT_EQ (outcome.savedSheets[0].trackId, 1);
    EXPECT_EQ (outcome.savedSheets[0].sheet.fields[sx::Title], juce::String ("Luz"));
    ASSERT_EQ (outcome.failures.size(), 2);
    EXPECT_TRUE (outcome.failures[0].startsWith ("b.wav: ")) << outcome.failures[0];
    EXPECT_TRUE (outcome.failures[1].startsWith ("c.wav: ")) << outcome.failures[1];
    // "c.wav: " is 7 characters long, so a greater length means a reason follows the name.
    EXPECT_GT (outcome.failures[1].length(), 7);
    // Saving to a missing file must not create it.
    EXPECT_FALSE (missing.exists());
}

TEST (SaveJob, AFailedReadBackKeepsTheSheetThatWasWritten)
{
    sxtest::TempDir dir;
    const auto file = makeWav (dir.file ("a.wav"));
    const auto sent = sheetWithTitle ("Luz");
    const auto outcome = sx::ui::saveJob ({{7, file.getFullPathName(), sent}}, &failingRead);
    // The write itself worked, so the file counts as saved and the failed read is not listed. The
    // sheet that was sent stands in for the one that could not be read.
    EXPECT_EQ (outcome.saved, 1);
    EXPECT_TRUE (outcome.failures.isEmpty());
    ASSERT_EQ (outcome.savedSheets.size(), 1u);
    EXPECT_EQ (outcome.savedSheets[0].sheet, sent);

    // Merged, the track shows as saved with its values, and a later save has nothing empty to write.
    sx::TrackData track;
    track.sheet = sent;
    sx::ui::mergeSavedSheet (track, sent, outcome.savedSheets[0].sheet);
    EXPECT_EQ (track.sheet, sent);
    EXPECT_FALSE (track.hasUnsavedChanges());
}

// Covers can be large, and every saved sheet ends up in a track. If each read-back kept its own
// copy, two tracks with one cover would hold it twice.
TEST (SaveJob, TheReadBackCoverSharesTheBufferThatWasSent)
{
    sxtest::TempDir dir;
    auto sent = sheetWithTitle ("Luz");
    sent.cover = {sxtest::makePng (64), "image/png"};
    const auto outcome = sx::ui::saveJob ({{1, makeWav (dir.file ("a.wav")).getFullPathName(), sent},
                                           {2, makeWav (dir.file ("b.wav")).getFullPathName(), sent}});
    ASSERT_EQ (outcome.savedSheets.size(), 2u);
    for (const auto& saved : outcome.savedSheets)
    {
        EXPECT_EQ (saved.sheet, sent);
        // Equality alone would also pass for a copy with the same bytes, so the buffer itself is
        // compared.
        EXPECT_TRUE (saved.sheet.cover.data.sharesBufferWith (sent.cover.data)) << saved.trackId;
    }
}

TEST (SaveJob, Texts)
{
    EXPECT_EQ (sx::ui::savedStatusText (1), juce::String::fromUTF8 ("1 tema guardado ✓"));
    EXPECT_EQ (sx::ui::savedStatusText (3), juce::String::fromUTF8 ("3 temas guardados ✓"));
    // Failures are joined by line breaks, and a blank line sets off the closing sentence.
    EXPECT_EQ (sx::ui::saveFailureMessage ({"a.wav: uno", "b.mp3: dos"}),
               juce::String ("a.wav: uno\nb.mp3: dos\n\nLos archivos originales no se tocaron."));
}

} // namespace
