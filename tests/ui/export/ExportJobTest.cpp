/*
 * Runs exportJob on short audio files in a temporary folder and checks the outcome, the progress
 * calls and the files it leaves. The fixture holds what a run shares: the request, the format
 * manager, the cancel flag and the recorded progress. A test adds tracks, picks formats and calls
 * run(), which returns when the job is over. To cancel in the middle of a file without a second
 * thread, a made-up format sets the same flag from its reader.
 */
#include "ui/export/ExportJob.h"
#include "sheet/ExportTrack.h"
#include "support/AudioFixtures.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{

// A made-up format whose reader raises the cancel flag on its first read, as a click would during a long file.
class CancellingFormat final : public juce::AudioFormat
{
public:
    explicit CancellingFormat (std::atomic<bool>& flag)
        : juce::AudioFormat ("Cancelling", ".sig")
        , cancel (flag)
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return {44100}; }
    juce::Array<int> getPossibleBitDepths() override { return {16}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        // The reader passes null to its base and makes its samples up, so the stream is not needed
        // and is deleted here although opening succeeds.
        if (deleteStreamIfOpeningFails)
            delete in;
        return new Reader (cancel);
    }
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    struct Reader final : juce::AudioFormatReader
    {
        explicit Reader (std::atomic<bool>& flag)
            : juce::AudioFormatReader (nullptr, "Cancelling")
            , cancel (flag)
        {
            sampleRate = 44100;
            numChannels = 2;
            bitsPerSample = 16;
            lengthInSamples = 50000; // several blocks
        }
        bool readSamples (int* const* dest, int numDest, int offset, juce::int64, int n) override
        {
            // The flag goes up on the first block, and the read still succeeds with silence. What
            // stops the run is thus the cancel and not a read error.
            cancel = true;
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    std::fill (dest[c] + offset, dest[c] + offset + n, 0);
            return true;
        }
        std::atomic<bool>& cancel;
    };

    std::atomic<bool>& cancel;
};

class ExportJob : public testing::Test
{
protected:
    ExportJob()
    {
        formats.registerBasicFormats();
        formats.registerFormat (new CancellingFormat (cancel), false);
        sources.createDirectory();
        // Only sources is created here; the export folder does not exist until the job makes it.
        request.folder = dir.file ("Masters");
        request.pattern = "{n} - {artista} - {titulo} (Master)";
    }

    // A listed, readable track on a short WAV file of the given length.
    sx::TrackData& addTrack (const juce::String& name, const juce::String& title = {}, juce::int64 length = 4410)
    {
        // A .wav name gets a real signal; a new file of another type gets plain text, which the
        // basic formats cannot read. The returned reference lasts only until the next call, since
        // push_back may move the tracks. The path goes into listedSources as well, the list of
        // files an export must not overwrite.
        const auto file = sources.getChildFile (name);
        if (file.hasFileExtension (".wav"))
        {
            juce::WavAudioFormat wav;
            EXPECT_TRUE (sxtest::writeSignalFile (wav, file, 44100.0, 2, 16, length));
        }
        else if (!file.exists())
            file.replaceWithText ("no es audio");
        sx::TrackData track;
        track.path = file.getFullPathName();
        track.sheet.fields[sx::Title] = title;
        request.tracks.push_back (track);
        request.listedSources.add (track.path);
        return request.tracks.back();
    }

    sx::ui::ExportOutcome run()
    {
        // progress is appended to and the cancel flag is left as it is, so a test that runs twice
        // clears progress itself.
        return sx::ui::exportJob (formats, request, cancel, [this] (double done) { progress.push_back (done); });
    }

    juce::StringArray exportedNames() const
    {
        juce::StringArray names;
        // Folders and temporary files would show up here too, so the name lists also prove that
        // nothing else was left behind. The search gives no fixed order, hence the sort.
        for (const auto& f : request.folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::int64 lengthOf (const juce::File& file)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        // -1 stands for a missing or unreadable file and matches none of the lengths the tests
        // expect.
        return reader != nullptr ? reader->lengthInSamples : -1;
    }

    sxtest::TempDir dir;
    juce::File sources = dir.file ("fuentes");
    // Declared before formats, because the registered format refers to it and members are
    // destroyed in reverse order.
    std::atomic<bool> cancel{false};
    juce::AudioFormatManager formats;
    sx::ui::ExportRequest request;
    std::vector<double> progress;
};

TEST_F (ExportJob, EveryTrackInEveryFormatInOrder)
{
    addTrack ("a.wav", "Uno").sheet.fields[sx::TrackNumber] = "1";
    addTrack ("b.wav", "Dos");
    addTrack ("c.wav", "Tres");
    request.formats = {sx::ExportWav, sx::ExportFlac};
    const auto outcome = run();

    EXPECT_EQ (outcome.exported, 6);
    EXPECT_TRUE (outcome.failures.isEmpty());
    EXPECT_FALSE (outcome.cancelled);
    EXPECT_EQ (outcome.folder, request.folder);
    EXPECT_EQ (outcome.lastFile, request.folder.getChildFile ("Tres (Master).flac").getFullPathName());
    // Three tracks in two formats make six files, with one call for each, giving the share done so
    // far. The values are compared exactly.
    EXPECT_EQ (progress, (std::vector<double>{1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0, 5 / 6.0, 1.0}));
    EXPECT_EQ (exportedNames(),
               juce::StringArray ("01 - Uno (Master).flac", "01 - Uno (Master).wav", "Dos (Master).flac",
                                  "Dos (Master).wav", "Tres (Master).flac", "Tres (Master).wav"));
}

TEST_F (ExportJob, TracksBuildingOneNameGetDistinctFiles)
{
    // Untagged tracks all build "(Master)"; each must keep its own audio.
    addTrack ("a.wav", {}, 1000);
    addTrack ("b.wav", {}, 2000);
    addTrack ("c.wav", {}, 3000);
    request.formats = {sx::ExportWav, sx::ExportMp3};
    const auto outcome = run();

    EXPECT_EQ (outcome.exported, 6);
    EXPECT_TRUE (outcome.failures.isEmpty()) << outcome.failures.joinIntoString ("\n");
    // The first track keeps the plain name and the next ones count from 2. A space sorts before a
    // dot, so the numbered names come first.
    EXPECT_EQ (exportedNames(), juce::StringArray ("(Master) (2).mp3", "(Master) (2).wav", "(Master) (3).mp3",
                                                   "(Master) (3).wav", "(Master).mp3", "(Master).wav"));
    EXPECT_EQ (lengthOf (request.folder.getChildFile ("(Master).wav")), 1000);
    EXPECT_EQ (lengthOf (request.folder.getChildFile ("(Master) (2).wav")), 2000);
    EXPECT_EQ (lengthOf (request.folder.getChildFile ("(Master) (3).wav")), 3000);

    // A second run replaces its own earlier files under the same names, as a single export does.
    progress.clear();
    EXPECT_EQ (run().exported, 6);
    EXPECT_EQ (exportedNames().size(), 6);
    EXPECT_EQ (lengthOf (request.folder.getChildFile ("(Master) (2).wav")), 2000);
}

TEST_F (ExportJob, NoExportIsWrittenOverAListedSource)
{
    request.folder = sources; // exporting beside the masters
    request.pattern = "{titulo}";
    addTrack ("a.wav", "b", 1000); // would replace the listed b.wav
    addTrack ("b.wav", "b", 2000); // would replace itself
    addTrack ("c.wav", "x", 3000); // writes x.wav
    addTrack ("d.wav", "x", 4000); // x.wav is taken and "x (2).wav" is listed: "x (3).wav"
    addTrack ("x (2).wav", {}, 5000);
    // This leaves x (2).wav in listedSources. The numbering for d.wav has to step over it, while a
    // first choice that is a listed source is not numbered but fails, as for a.wav and b.wav.
    request.tracks.pop_back(); // listed, not exported
    request.formats = {sx::ExportWav};
    const auto sourceBytes = [&] (const char* name)
    {
        juce::MemoryBlock bytes;
        sources.getChildFile (name).loadFileAsData (bytes);
        return bytes;
    };
    const auto before = sourceBytes ("b.wav");
    const auto listedBefore = sourceBytes ("x (2).wav");

    const auto outcome = run();
    EXPECT_EQ (outcome.exported, 2);
    ASSERT_EQ (outcome.failures.size(), 2);
    EXPECT_EQ (outcome.failures[0],
               juce::String ("a.wav: El destino es el archivo de otro tema de la lista: elige otra carpeta o nombre"));
    EXPECT_EQ (outcome.failures[1],
               juce::String ("b.wav: El destino es el mismo archivo original: elige otra carpeta o nombre"));
    EXPECT_EQ (sourceBytes ("b.wav"), before);
    EXPECT_EQ (sourceBytes ("x (2).wav"), listedBefore);
    EXPECT_EQ (lengthOf (sources.getChildFile ("x.wav")), 3000);
    EXPECT_EQ (lengthOf (sources.getChildFile ("x (3).wav")), 4000);
    // Failed files count as done too: two exports and two failures.
    EXPECT_EQ (progress.size(), 4u);
}

TEST_F (ExportJob, ACancelStopsTheRunWithoutFailureLines)
{
    addTrack ("a.wav", "Uno");
    addTrack ("b.sig", "Dos"); // its reader raises the flag during the third file
    addTrack ("c.wav", "Tres");
    request.formats = {sx::ExportWav, sx::ExportFlac};
    const auto outcome = run();

    EXPECT_TRUE (outcome.cancelled);
    // Both files of the first track come before the second track, so formats are the inner loop.
    // The interrupted third file still brings a progress call.
    EXPECT_EQ (outcome.exported, 2);
    EXPECT_TRUE (outcome.failures.isEmpty());
    EXPECT_EQ (progress.size(), 3u);                                                          // no fourth file started
    EXPECT_EQ (exportedNames(), juce::StringArray ("Uno (Master).flac", "Uno (Master).wav")); // no temporary left

    // Cancelled before it starts: nothing at all.
    request.folder = dir.file ("Otra");
    progress.clear();
    const auto none = run();
    EXPECT_TRUE (none.cancelled);
    EXPECT_EQ (none.exported, 0);
    EXPECT_TRUE (progress.empty());
}

TEST_F (ExportJob, AFailedFileIsListedAndTheOthersGoOn)
{
    addTrack ("roto.flac", "Roto");
    addTrack ("b.wav", "Dos");
    request.formats = {sx::ExportWav, sx::ExportFlac};
    const auto outcome = run();
    EXPECT_EQ (outcome.exported, 2);
    // Each format is a file of its own, so one unreadable track gives two equal lines.
    EXPECT_EQ (outcome.failures, juce::StringArray ("roto.flac: No se pudo leer el audio de roto.flac",
                                                    "roto.flac: No se pudo leer el audio de roto.flac"));
    EXPECT_EQ (outcome.lastFile, request.folder.getChildFile ("Dos (Master).flac").getFullPathName());
    EXPECT_EQ (progress.size(), 4u);
}

TEST (ExportJobText, StatusNamesTheFolder)
{
    // Only the last part of the path is shown.
    EXPECT_EQ (sx::ui::exportedStatusText (5, juce::File ("/home/ana/Documents/HARROWDENE/Masters")),
               juce::String::fromUTF8 ("5 archivo(s) exportados en Masters ✓"));
}

} // namespace
