/*
 * Runs the analysis from the main component on real audio files written to a temporary folder.
 * Starting it empties the tempo and key of the target tracks and queues a job for each; the
 * results come back on the message thread and fill just the fields that are still empty. The tests
 * therefore make their edits between queuing and pumping the message loop, then check the tracks,
 * the footer and the undo stack.
 */
#include "core/AnalysisSignals.h"
#include "sheet/KeyNames.h"
#include "support/AudioFixtures.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "ui/jobs/AnalysisJob.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

// Eight seconds of clicks at 120 BPM over a C major chord: enough for a tempo and a key.
juce::File writeMusic (const juce::File& file)
{
    auto signal = sxtest::chord (44100.0, {130.81, 261.63, 329.63, 392.0}, 0.1, 8.0);
    const auto clicks = sxtest::clickTrack (44100.0, 120.0, 8.0);
    // Both signals are made for the same rate and length, so one index serves both. The clicks are
    // halved before they are added to the chord.
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] += 0.5f * clicks[n];
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE (sxtest::writeWav (file, {signal, signal}, 44100.0));
    return file;
}

// Pumps the message loop, since results are delivered there; merely sleeping would leave the count
// where it is. False means the time ran out.
bool waitForAnalyses (MainFixture& m)
{
    return sxtest::pumpUntil ([&] { return m.access.pendingAnalyses() == 0; }, 20000);
}

TEST (MainAnalysis, WithoutTargetsNothingIsQueued)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav"}); // listed, not marked
    m.access.table().deselectAllRows();
    m.main.analyseTargets();
    EXPECT_EQ (m.access.statusText(), juce::String ("Primero agrega tus masters"));
    EXPECT_EQ (m.access.pendingAnalyses(), 0);
    EXPECT_TRUE (m.access.undoStack().empty());
}

TEST (MainAnalysis, AnalyseEmptiesAndRefillsBpmAndKey)
{
    sxtest::TempDir dir;
    MainFixture m;
    auto& music = m.addTrack (writeMusic (dir.file ("a.wav")).getFullPathName(), true);
    // The same audio as the first track, so its key must come out the same.
    auto& typed = m.addTrack (dir.file ("a.wav").getFullPathName(), true);
    // This file is never written, so its analysis has to fail.
    auto& missing = m.addTrack (dir.file ("nada.wav").getFullPathName(), true);
    auto& removed = m.addTrack (dir.file ("a.wav").getFullPathName(), true);
    for (auto* t : {&music, &typed, &missing, &removed})
    {
        t->data.sheet.fields[sx::Bpm] = "90";
        t->data.sheet.fields[sx::InitialKey] = "Dm";
        // The sheet as read from the file gets the old values too, so a change to it would show
        // later.
        t->data.fileSheet = t->data.sheet;
    }
    m.main.applySearchFilter();
    m.main.refreshList();

    m.main.analyseTargets();
    m.main.analyseTargets(); // twice: every track is queued twice
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("Analizando 4 tema(s)…"));
    // Four tracks queued twice make eight jobs. The second result for a track finds its fields
    // filled and leaves them alone.
    EXPECT_EQ (m.access.pendingAnalyses(), 8);
    EXPECT_EQ (m.access.undoStack().size(), 2u);
    EXPECT_TRUE (music.data.analysis.analysing);
    EXPECT_TRUE (music.data.sheet.fields[sx::Bpm].isEmpty());
    EXPECT_TRUE (music.data.sheet.fields[sx::InitialKey].isEmpty());

    // Results are handled on the message thread, after these.
    typed.data.sheet.fields[sx::Bpm] = "100";
    // The id is copied first because erasing the track ends its life; the removed reference must
    // not be used after that.
    const int removedId = removed.id;
    auto& list = m.access.tracks();
    list.erase (std::find_if (list.begin(), list.end(), [&] (auto& t) { return t->id == removedId; }));
    m.main.applySearchFilter();

    // The jobs of the erased track must finish as well, without finding a track to fill.
    ASSERT_TRUE (waitForAnalyses (m));
    const auto& result = music.data.analysis;
    EXPECT_TRUE (result.ok);
    EXPECT_FALSE (result.analysing);
    ASSERT_GT (result.bpm, 0.0f);
    ASSERT_GE (result.key, 0);
    EXPECT_NEAR (result.bpm, 120.0f, 1.0f);
    EXPECT_EQ (music.data.sheet.fields[sx::Bpm], sx::ui::bpmText (result.bpm));
    EXPECT_EQ (music.data.sheet.fields[sx::InitialKey], sx::keyName (result.key));
    EXPECT_EQ (music.data.fileSheet.fields[sx::Bpm], juce::String ("90")); // the file sheet is not touched

    EXPECT_EQ (typed.data.sheet.fields[sx::Bpm], juce::String ("100")); // typed while queued: kept
    EXPECT_EQ (typed.data.sheet.fields[sx::InitialKey], sx::keyName (result.key));

    EXPECT_FALSE (missing.data.analysis.ok);
    EXPECT_FALSE (missing.data.analysis.analysing);
    EXPECT_TRUE (missing.data.sheet.fields[sx::Bpm].isEmpty());

    // Undo goes back past the fills: both snapshots hold the fields as they were before them.
    m.main.undo();
    m.main.undo();
    EXPECT_EQ (music.data.sheet.fields[sx::Bpm], juce::String ("90"));
    EXPECT_EQ (music.data.sheet.fields[sx::InitialKey], juce::String ("Dm"));
}

// A damaged master gets no figures, and the footer says why.
TEST (MainAnalysis, DamagedAudioIsSaidInTheFooter)
{
    sxtest::TempDir dir;
    MainFixture m;
    juce::FlacAudioFormat flac;
    const auto file = dir.file ("Roto.flac");
    ASSERT_TRUE (sxtest::writeSignalFile (flac, file, 44100, 2, 16, 30000));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Overwrites 64 bytes in the middle, away from the header, so the file still opens as FLAC and
    // fails while its audio is being decoded.
    for (size_t i = bytes.getSize() / 2; i < bytes.getSize() / 2 + 64; ++i)
        bytes[i] = (char)0x55;
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    auto& track = m.addTrack (file.getFullPathName(), true);
    m.main.analyseTargets();
    ASSERT_TRUE (waitForAnalyses (m));
    EXPECT_FALSE (track.data.analysis.ok);
    // The footer names the file along with the reason.
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("Roto.flac: El audio de origen está dañado"));
}

} // namespace
