/*
 * Runs saves of edited tracks through the main view and compares what the caller hears, what the
 * tracks hold in memory and what is on disk. Most tests write real WAV files, edit only the
 * in-memory sheet, and start a save that finishes on the message thread. They must therefore pump
 * messages before looking at the outcome. A track counts as unsaved while its sheet differs from
 * the sheet last known to be in its file, so both are checked after a save.
 */
#include "sheet/TagFile.h"
#include "support/AudioFixtures.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

// A short WAV file listed as adding would list it: its sheet read from the file.
sx::Track& addWav (MainFixture& m, const juce::File& file)
{
    juce::WavAudioFormat wav;
    EXPECT_TRUE (sxtest::writeSignalFile (wav, file, 44100.0, 2, 16, 4410));
    auto& track = m.addTrack (file.getFullPathName());
    juce::String error;
    EXPECT_TRUE (sx::readTagSheet (file, track.data.fileSheet, track.data.info, error));
    // Both sheets start equal, so a track has no unsaved changes until a test edits its title.
    track.data.sheet = track.data.fileSheet;
    return track;
}

// Reads the tags afresh from disk, so a save that only updated memory would not pass. The read
// result is ignored: a failed read shows up only as a wrong title.
juce::String titleInFile (const juce::File& file)
{
    sx::TagSheet sheet;
    sx::AudioInfo info;
    juce::String error;
    sx::readTagSheet (file, sheet, info, error);
    return sheet.fields[sx::Title];
}

// Null both when nothing is modal and when the modal component is no alert box.
juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

bool waitForSave (MainFixture& m)
{
    return sxtest::pumpUntil ([&] { return !m.access.saving(); });
}

TEST (MainSave, NothingToSaveAnswersAtOnce)
{
    MainFixture m;
    auto& unreadable = m.addTrack ("/nada/x.wav");
    unreadable.data.readOk = false;
    unreadable.data.sheet.fields[sx::Title] = "Editado"; // changed, but its file is never written
    // Collects each answer, so comparing with {true} checks the number of calls as well as the
    // value. No messages are pumped here: the answer has to arrive inside saveAll.
    std::vector<bool> answers;
    m.main.saveAll ([&] (bool ok) { answers.push_back (ok); });
    EXPECT_EQ (answers, std::vector<bool>{true});
    EXPECT_EQ (m.access.statusText(), juce::String ("No hay cambios por guardar"));
    EXPECT_FALSE (m.access.saving());
}

TEST (MainSave, SavesChangedTracksAndKeepsEditsMadeMeanwhile)
{
    sxtest::TempDir dir;
    MainFixture m;
    auto& a = addWav (m, dir.file ("a.wav"));
    auto& b = addWav (m, dir.file ("b.wav"));
    auto& c = addWav (m, dir.file ("c.wav"));
    addWav (m, dir.file ("d.wav")); // unchanged: not written
    m.main.applySearchFilter();
    m.main.refreshList();
    const auto untouched = dir.file ("d.wav").getLastModificationTime();

    // The trailing space is dropped by the save: the file and fileSheet end up with "Luz", and the
    // track still counts as unchanged.
    a.data.sheet.fields[sx::Title] = "Luz ";
    b.data.sheet.fields[sx::Title] = "Viejo";
    c.data.sheet.fields[sx::Title] = "Quitado";
    std::vector<bool> answers, second;
    m.main.saveAll ([&] (bool ok) { answers.push_back (ok); });
    EXPECT_TRUE (m.access.saving());
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("Guardando…"));
    m.main.saveAll ([&] (bool ok) { second.push_back (ok); }); // a second press while saving does nothing

    // The result is handled on the message thread, so these happen before it whatever the worker does.
    b.data.sheet.fields[sx::Title] = "Nuevo";
    // The id is copied first because c dangles once its track is erased. The list holds pointers,
    // so a and b stay valid.
    const int removedId = c.id;
    auto& list = m.access.tracks();
    list.erase (std::find_if (list.begin(), list.end(), [&] (auto& t) { return t->id == removedId; }));
    m.main.applySearchFilter();

    ASSERT_TRUE (waitForSave (m));
    EXPECT_EQ (answers, std::vector<bool>{true});
    EXPECT_TRUE (second.empty());
    // Three counts a, b and the removed c, whose file is still written; d had no changes.
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("3 temas guardados ✓"));

    EXPECT_EQ (a.data.fileSheet.fields[sx::Title], juce::String ("Luz"));
    EXPECT_FALSE (a.data.hasUnsavedChanges());
    // fileSheet takes the title that was written, not the current one, so "Nuevo" remains an
    // unsaved edit.
    EXPECT_EQ (b.data.fileSheet.fields[sx::Title], juce::String ("Viejo"));
    EXPECT_EQ (b.data.sheet.fields[sx::Title], juce::String ("Nuevo"));
    EXPECT_TRUE (m.main.hasUnsavedChanges());
    EXPECT_EQ (titleInFile (dir.file ("a.wav")), juce::String ("Luz"));
    EXPECT_EQ (titleInFile (dir.file ("c.wav")), juce::String ("Quitado"));
    EXPECT_EQ (dir.file ("d.wav").getLastModificationTime(), untouched);
}

TEST (MainSave, AFailedFileIsReportedInOneBoxAndStaysUnsaved)
{
    sxtest::TempDir dir;
    MainFixture m;
    auto& good = addWav (m, dir.file ("a.wav"));
    auto& bad = addWav (m, dir.file ("b.wav"));
    m.main.applySearchFilter();
    m.main.refreshList();
    good.data.sheet.fields[sx::Title] = "Bien";
    bad.data.sheet.fields[sx::Title] = "Mal";
    dir.file ("b.wav").deleteFile();
    dir.file ("b.wav").createDirectory(); // the safe save cannot write over a folder

    std::vector<bool> answers;
    m.main.saveAll ([&] (bool ok) { answers.push_back (ok); });
    ASSERT_TRUE (waitForSave (m));
    // One failed file makes the single answer false, although the other was saved.
    EXPECT_EQ (answers, std::vector<bool>{false});
    // Neither a success line beside the box nor "Guardando…" left behind it.
    EXPECT_TRUE (m.access.statusText().isEmpty());
    EXPECT_EQ (m.access.statusExpiry(), 0u);
    EXPECT_FALSE (good.data.hasUnsavedChanges());
    EXPECT_TRUE (bad.data.hasUnsavedChanges());
    EXPECT_EQ (bad.data.sheet.fields[sx::Title], juce::String ("Mal"));

    ASSERT_TRUE (sxtest::pumpUntil ([] { return openAlert() != nullptr; }));
    auto* alert = openAlert();
    EXPECT_EQ (alert->getName(), juce::String ("Algunos temas no se guardaron"));
    // The box leaves the modal stack through the message loop, so pumping goes on until none is
    // left for the next test.
    alert->exitModalState (0);
    sxtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
}

TEST (MainSave, AResultAfterTheViewIsGoneCallsNothing)
{
    sxtest::TempDir dir;
    // Declared outside the inner block, as is dir, because both are used after the view is
    // destroyed.
    int answers = 0;
    {
        MainFixture m;
        auto& a = addWav (m, dir.file ("a.wav"));
        a.data.sheet.fields[sx::Title] = "Luz";
        m.main.saveAll ([&] (bool) { ++answers; });
        m.main.waitUntilIdle(); // the save has run and posted its result; a job still queued would be dropped
    }
    // Delivers the result still queued from the destroyed view; the callback must not run, yet the
    // file keeps the new title.
    sxtest::pumpFor (100);
    EXPECT_EQ (answers, 0);
    EXPECT_EQ (titleInFile (dir.file ("a.wav")), juce::String ("Luz"));
}

} // namespace
