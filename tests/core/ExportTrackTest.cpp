/*
 * Exports generated, encoded or fixture sources through sx::exportTrack and reads the result back,
 * comparing audio, tags, file names and error messages. The fixture holds one format manager and a
 * temporary home with a source folder and an export folder. A test makes a source, wraps its path
 * in a TrackData, exports it, then opens the output with the same manager. Sources are compared
 * byte for byte with a snapshot where they could be touched, and folder listings show whether
 * temporaries remain.
 */
#include "sheet/ExportTrack.h"
#include "platform/FileIdentity.h"
#include "platform/PlatformAudioFormats.h"
#include "sheet/Mp3Encoder.h"
#include "sheet/TagFile.h"

#include "support/AudioFixtures.h"
#include "support/LongNames.h"
#include "support/TaggedFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// With the sheet from trackFor, {n} turns "1" into "01", {artista} gives "Ana" and {titulo} gives
// "Luz", which makes baseName. The extension is added by the export.
const juce::String pattern = "{n} - {artista} - {titulo} (Master)";
const juce::String baseName = "01 - Ana - Luz (Master)";

// The order of the fields matters: sources and exportDir are initialised from dir, so dir must be
// declared before them. exportDir is left uncreated, since making it is part of what the export
// does.
class ExportTrack : public testing::Test
{
protected:
    // The manager serves both exportTrack and open(), so the formats must be registered before a
    // test body runs.
    ExportTrack()
    {
        formats.registerBasicFormats();
        sx::registerPlatformAudioFormats (formats);
        sources.createDirectory();
    }

    // The track carries its own sheet, so the tags expected in an output come from here and not
    // from the source file. The comment field is in no file name pattern; it shows that fields
    // outside the name are written too.
    sx::TrackData trackFor (const juce::File& file) const
    {
        sx::TrackData t;
        t.path = file.getFullPathName();
        t.sheet.fields[sx::Title] = "Luz";
        t.sheet.fields[sx::Artist] = "Ana";
        t.sheet.fields[sx::TrackNumber] = "1";
        t.sheet.fields[sx::Comment] = "copia";
        return t;
    }

    // The extension of the name picks the writer, and anything but .flac and .aiff is written as
    // WAV. The default of 9000 frames is about 0.2 s at 44100 Hz, and a length of 0 asks for a
    // file without audio.
    juce::File signal (const juce::String& name, double rate, int channels, int bits, juce::int64 length = 9000)
    {
        const auto file = sources.getChildFile (name);
        const auto ext = file.getFileExtension();
        std::unique_ptr<juce::AudioFormat> format;
        if (ext == ".flac")
            format = std::make_unique<juce::FlacAudioFormat>();
        else if (ext == ".aiff")
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();
        EXPECT_TRUE (sxtest::writeSignalFile (*format, file, rate, channels, bits, length)) << name;
        return file;
    }

    // The source comes from the application's own encoder. The stream is closed when the function
    // returns, so its last bytes are on disk before the caller opens the file.
    juce::File mp3Source (const juce::String& name, int channels)
    {
        const auto file = sources.getChildFile (name);
        sxtest::SignalReader source (44100, channels, 9000);
        juce::FileOutputStream out (file);
        juce::String error;
        EXPECT_TRUE (sx::encodeMp3 (source, out, error, {}));
        return file;
    }

    // exportDir is read at each call, so a test redirects its later exports by assigning it.
    // Without a cancel argument the export gets an empty function, which has to count as "never
    // cancel".
    bool run (const sx::TrackData& track, int format, juce::String& outPath, juce::String& error,
              std::function<bool()> cancel = {})
    {
        return sx::exportTrack (formats, track, format, exportDir, pattern, outPath, error, std::move (cancel));
    }

    // Gives null when no registered format can read the file, so callers check it before use.
    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& f)
    {
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (f));
    }

    // Hidden entries are listed as well, so a leftover temporary starting with a dot makes a
    // comparison fail. Sorting removes the dependence on directory order, and a folder that does
    // not exist gives an empty list.
    juce::StringArray exportedNames() const
    {
        juce::StringArray names;
        for (const auto& f : exportDir.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::AudioFormatManager formats;
    sxtest::TempDir dir;
    juce::File sources = dir.file ("origen");
    juce::File exportDir = dir.file ("export");
};

// An unreadable file gives an empty block. Snapshots are therefore taken while the file is known
// to exist.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    return bytes;
}

// Twelve sources by three targets make 36 exports. Expected values are taken from a reader on the
// source rather than from the table, because compressed sources have no depth of their own there.
TEST_F (ExportTrack, EverySourceToEveryTargetHasTheRightAudioTagsAndName)
{
    struct Source
    {
        juce::String name;
        double rate;
        int channels;
        int bits; // as written; 0 for the MP3 and M4A sources
    };
    // The mp3.mp3 and .m4a rows use only their name: their audio comes from mp3Source or a
    // fixture. The other rows cover depths of 8 to 32 bits, rates of 22050 to 96000 Hz, and one,
    // two and six channels.
    const Source table[] = {
        {"wav16.wav", 44100, 2, 16},   {"wav24.wav", 48000, 2, 24},   {"wav32f.wav", 44100, 2, 32},
        {"mono.wav", 44100, 1, 16},    {"six.wav", 48000, 6, 24},     {"flac16.flac", 44100, 2, 16},
        {"flac24.flac", 96000, 2, 24}, {"aiff16.aiff", 44100, 2, 16}, {"aiff8.aiff", 22050, 1, 8},
        {"mp3.mp3", 44100, 2, 0},      {"alac.m4a", 44100, 2, 0},     {"aac.m4a", 44100, 2, 0},
    };

    for (const auto& s : table)
    {
        juce::File file;
        if (s.name == "mp3.mp3")
            file = mp3Source (s.name, 2);
        else if (s.name.endsWith (".m4a"))
        {
            file = sources.getChildFile (s.name);
            sxtest::fixture (s.name == "alac.m4a" ? "noise-alac.m4a" : "noise-aac.m4a").copyFileTo (file);
        }
        else
            file = signal (s.name, s.rate, s.channels, s.bits);

        auto source = open (file);
        ASSERT_NE (source, nullptr) << s.name;
        const bool sourceIsWav = file.hasFileExtension ("wav");
        // Decides the depth expected of a converted file: wav24 and wav32f must give 24 bits,
        // while aiff8 and flac16 must give 16.
        const bool deep = source->bitsPerSample >= 24 || source->usesFloatingPointData;
        const auto sourceBytes = bytesOf (file);

        for (const int format : {sx::ExportWav, sx::ExportMp3, sx::ExportFlac})
        {
            SCOPED_TRACE (s.name + " to " + sx::exportExtension (format));
            juce::String outPath, error;
            // Asserted rather than expected, since everything below reads the file at outPath.
            ASSERT_TRUE (run (trackFor (file), format, outPath, error)) << error;
            EXPECT_TRUE (error.isEmpty());
            const juce::File out (outPath);
            EXPECT_EQ (out, exportDir.getChildFile (baseName + sx::exportExtension (format)));
            EXPECT_EQ (exportedNames(), juce::StringArray (out.getFileName())) << "no temporary is left";

            auto reader = open (out);
            ASSERT_NE (reader, nullptr);
            if (format == sx::ExportMp3)
            {
                // MP3 output has two channels even from mono.wav and six.wav. Its rate stops at
                // 48000 Hz, the highest MP3 allows, so flac24.flac at 96000 comes out at 48000 and
                // aiff8.aiff keeps 22050. The length is not compared, as MP3 coding pads the
                // signal.
                EXPECT_EQ (reader->numChannels, 2u);
                EXPECT_EQ (reader->sampleRate, source->sampleRate <= 48000 ? source->sampleRate : 48000.0);
            }
            else
            {
                EXPECT_EQ (reader->sampleRate, source->sampleRate);
                EXPECT_EQ (reader->lengthInSamples, source->lengthInSamples);
                // WAV to WAV keeps the source's layout, so six.wav still has six channels here,
                // whereas the same source exported to FLAC has two.
                if (format == sx::ExportWav && sourceIsWav)
                {
                    // A plain copy keeps everything of the source.
                    EXPECT_EQ (reader->numChannels, source->numChannels);
                    EXPECT_EQ (reader->bitsPerSample, source->bitsPerSample);
                    EXPECT_EQ (reader->usesFloatingPointData, source->usesFloatingPointData);
                }
                else
                {
                    // At most two channels survive a conversion, and mono stays mono: jmin (2, 6)
                    // is 2 and jmin (2, 1) is 1.
                    EXPECT_EQ (reader->numChannels, juce::jmin (2u, source->numChannels));
                    EXPECT_EQ ((int)reader->bitsPerSample, deep ? 24 : 16);
                }

                // The first channels carry the source's samples: bit for bit from an integer source.
                const auto a = sxtest::readAll (*source);
                const auto b = sxtest::readAll (*reader);
                // The loop follows the output's channels, which are never more than the source's,
                // so both reads stay in range. Every seventh sample is enough to catch a shift or
                // a scaling error. Float sources get a tolerance because storing them in 24 bits
                // rounds to steps of about 1.2e-7.
                for (int c = 0; c < b.getNumChannels(); ++c)
                    for (int i = 0; i < b.getNumSamples(); i += 7)
                        ASSERT_NEAR (b.getSample (c, i), a.getSample (c, i),
                                     source->usesFloatingPointData ? 1.0e-6 : 0.0)
                            << c << " " << i;
            }

            sx::TagSheet sheet;
            sx::AudioInfo info;
            ASSERT_TRUE (sx::readTagSheet (out, sheet, info, error)) << error;
            EXPECT_EQ (sheet.fields[sx::Title], "Luz");
            EXPECT_EQ (sheet.fields[sx::Artist], "Ana");
            EXPECT_EQ (sheet.fields[sx::Comment], "copia");
            // Removed so that the next format starts from an empty folder; the listing above
            // expects exactly one name.
            out.deleteFile();
        }
        EXPECT_EQ (bytesOf (file), sourceBytes) << "the source is only read";
    }
}

// The source sits in the export folder itself under a name that equals the target's except for
// case. Where case matters these are two files, so the export must go ahead and leave the source's
// bytes alone.
TEST_F (ExportTrack, ANameThatDiffersOnlyInCaseIsAnotherFileWhereTheFolderTellsCaseApart)
{
    const auto file = signal ("01 - ANA - luz (master).wav", 44100, 2, 16);
    ASSERT_TRUE (sx::tellsLetterCaseApart (file)) << "this test needs a file system that tells case apart";
    const auto before = bytesOf (file);
    juce::String outPath, error;
    ASSERT_TRUE (sx::exportTrack (formats, trackFor (file), sx::ExportWav, sources, pattern, outPath, error, {}))
        << error;
    EXPECT_EQ (outPath, sources.getChildFile (baseName + ".wav").getFullPathName());
    EXPECT_EQ (bytesOf (file), before);

    sx::TagSheet sheet;
    sx::AudioInfo info;
    ASSERT_TRUE (sx::readTagSheet (juce::File (outPath), sheet, info, error)) << error;
    EXPECT_EQ (sheet.fields[sx::Title], "Luz");
}

// The function answers true only with evidence, so each doubtful case has to come out false.
TEST (FileIdentity, TellsLetterCaseApartOnlyWhatItCanShow)
{
    sxtest::TempDir dir;
    const auto named = dir.file ("Luz.wav"), digits = dir.file ("0123");
    ASSERT_TRUE (named.replaceWithText ("a") && digits.replaceWithText ("b"));
    EXPECT_TRUE (sx::tellsLetterCaseApart (named));                 // this file system is case-sensitive
    EXPECT_FALSE (sx::tellsLetterCaseApart (digits));               // no other spelling to try
    EXPECT_FALSE (sx::tellsLetterCaseApart (dir.file ("Mar.wav"))); // no such file

    // A second name in another case that leads to the same file is what a case-folding folder shows.
    ASSERT_TRUE (named.createSymbolicLink (dir.file ("lUZ.WAV"), true));
    // The same file gave true a few lines up. The link, named as Luz.wav with the case of each
    // letter swapped, is the only thing that changed.
    EXPECT_FALSE (sx::tellsLetterCaseApart (named));
}

// Comparing paths as text would miss both cases here: a target folder that is a link to the
// source's folder, and a target name that is a link to the source. Either way writing the output
// could destroy the original.
TEST_F (ExportTrack, NeverTargetsTheSourceWhateverItsSpelling)
{
    const auto message = "El destino es el mismo archivo original: elige otra carpeta o nombre";
    const auto file = signal ("01 - ANA - luz (master).wav", 44100, 2, 16);
    const auto before = bytesOf (file);
    juce::String outPath, error;

    // The source under its exact target name, reached through a link to its folder.
    const auto exact = sources.getChildFile (baseName + ".flac");
    // The copy holds WAV bytes under a .flac name. That is enough here, because the export has to
    // be refused and the bytes are only compared before and after.
    ASSERT_TRUE (file.copyFileTo (exact));
    const auto exactBytes = bytesOf (exact);
    const auto link = dir.file ("enlace");
    ASSERT_TRUE (sources.createSymbolicLink (link, true));
    auto track = trackFor (exact);
    for (const int format : {sx::ExportFlac})
    {
        // Cleared so that the message checked below can only come from this call.
        error.clear();
        EXPECT_FALSE (sx::exportTrack (formats, track, format, link, pattern, outPath, error, {}));
        EXPECT_EQ (error, message);
    }

    // A link under the target's name that points at the source.
    exportDir.createDirectory();
    ASSERT_TRUE (exact.createSymbolicLink (exportDir.getChildFile (baseName + ".flac"), true));
    error.clear();
    EXPECT_FALSE (run (track, sx::ExportFlac, outPath, error));
    EXPECT_EQ (error, message);

    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (bytesOf (exact), exactBytes);
    EXPECT_TRUE (outPath.isEmpty());
}

// Three missing levels must be created in one go. The second export has the same name and must
// take the place of the first, not stand beside it under another name.
TEST_F (ExportTrack, CreatesMissingFoldersAndReplacesAnEarlierExport)
{
    const auto file = signal ("a.flac", 44100, 2, 16);
    exportDir = dir.file ("uno/dos/tres");
    juce::String outPath, error;
    ASSERT_TRUE (run (trackFor (file), sx::ExportWav, outPath, error)) << error;

    auto track = trackFor (file);
    track.sheet.fields[sx::Comment] = "segunda";
    ASSERT_TRUE (run (track, sx::ExportWav, outPath, error)) << error;
    EXPECT_EQ (exportedNames(), juce::StringArray (baseName + ".wav"));

    sx::TagSheet sheet;
    sx::AudioInfo info;
    ASSERT_TRUE (sx::readTagSheet (juce::File (outPath), sheet, info, error));
    EXPECT_EQ (sheet.fields[sx::Comment], "segunda");
}

// The three-second source is long enough for the cancel function to be asked more than once. Only
// MP3 and FLAC are tried, the targets that need encoding from this WAV.
TEST_F (ExportTrack, CancellingLeavesNoFileAndKeepsAnEarlierExport)
{
    const auto file = signal ("long.wav", 44100, 2, 16, 44100 * 3);
    for (const int format : {sx::ExportMp3, sx::ExportFlac})
    {
        juce::String outPath, error;
        int asked = 0;
        // The first question is answered false and the second true, so the export has already
        // passed one check when it stops.
        EXPECT_FALSE (run (trackFor (file), format, outPath, error, [&] { return ++asked > 1; }));
        EXPECT_EQ (error, "Cancelado");
        EXPECT_TRUE (outPath.isEmpty());
        EXPECT_TRUE (exportedNames().isEmpty());
    }

    juce::String outPath, error;
    ASSERT_TRUE (run (trackFor (file), sx::ExportFlac, outPath, error));
    const auto before = bytesOf (juce::File (outPath));
    // This one cancels at the first question. The earlier FLAC must survive byte for byte, which
    // means the output may not be opened under its final name before it is complete.
    EXPECT_FALSE (run (trackFor (file), sx::ExportFlac, outPath, error, [] { return true; }));
    EXPECT_EQ (bytesOf (exportDir.getChildFile (baseName + ".flac")), before);
    EXPECT_EQ (exportedNames(), juce::StringArray (baseName + ".flac"));
}

// A name starting with "~" would be read as a home folder and written elsewhere, or not at all.
TEST_F (ExportTrack, ATitleStartingWithATildeExportsIntoTheFolder)
{
    const auto wav = signal ("a.wav", 44100, 2, 16);
    auto track = trackFor (wav);
    track.sheet.fields[sx::Title] = "~Intro";
    for (const int format : {sx::ExportWav, sx::ExportMp3, sx::ExportFlac})
    {
        juce::String outPath, error;
        // The pattern is the title alone, so the tilde would be the first character of the name.
        // With the shared pattern the name would start with "01" and the case would not arise.
        ASSERT_TRUE (sx::exportTrack (formats, track, format, exportDir, "{titulo}", outPath, error, {})) << error;
        EXPECT_EQ (outPath, exportDir.getChildFile ("Intro" + sx::exportExtension (format)).getFullPathName());
    }
    EXPECT_EQ (exportedNames(), juce::StringArray ({"Intro.flac", "Intro.mp3", "Intro.wav"}));
}

// The export folder renamed or removed while a file is written into it.
TEST_F (ExportTrack, AFolderRenamedOrRemovedMeanwhileKeepsNoTemporaryAndSaysSo)
{
    // A FLAC source makes all three targets convert, and two seconds of it let the callback run at
    // least twice.
    const auto file = signal ("largo.flac", 44100, 2, 16, 44100 * 2);
    const auto moved = dir.file ("movida");
    for (const bool removed : {false, true})
        for (const int format : {sx::ExportWav, sx::ExportMp3, sx::ExportFlac})
        {
            SCOPED_TRACE (juce::String (removed ? "removed, " : "renamed, ") + sx::exportExtension (format));
            ASSERT_TRUE (exportDir.createDirectory());
            int asked = 0;
            const auto changeFolder = [&]
            {
                // The folder changes at the second question, while the export is under way. The
                // callback always returns false, so the failure checked below cannot be a
                // cancellation.
                if (++asked == 2)
                {
                    EXPECT_TRUE (removed ? exportDir.deleteRecursively() : exportDir.moveFileTo (moved));
                }
                return false;
            };
            juce::String outPath, error;
            EXPECT_FALSE (run (trackFor (file), format, outPath, error, changeFolder));
            EXPECT_EQ (error, juce::String::fromUTF8 (
                                  "La carpeta de destino cambió de nombre o se borró durante la exportación"));
            EXPECT_TRUE (outPath.isEmpty());
            // The export must not bring the folder back under its old name to finish the job.
            EXPECT_FALSE (exportDir.exists());
            if (!removed) // hidden names counted: no ".part" is left
            {
                EXPECT_EQ (moved.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
            }
            // Cleared so that the next rename finds no folder in its place. In the rounds that
            // remove the folder there is nothing to delete.
            moved.deleteRecursively();
        }
}

// 352800 is a multiple of ten and 200001 is not; a FLAC frame header writes rates above 65535 Hz
// in tens of hertz or whole kilohertz.
TEST_F (ExportTrack, FlacKeepsRatesAbove192kOrRefusesThem)
{
    juce::String outPath, error;
    ASSERT_TRUE (run (trackFor (signal ("hi.wav", 352800, 2, 24)), sx::ExportFlac, outPath, error)) << error;
    auto reader = open (juce::File (outPath));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 352800.0);
    EXPECT_EQ (reader->lengthInSamples, 9000);
    // Deleted so that the empty listing at the end speaks for the refused export alone.
    juce::File (outPath).deleteFile();

    // An odd rate that FLAC's encoder refuses.
    outPath.clear();
    EXPECT_FALSE (run (trackFor (signal ("odd.wav", 200001, 2, 24)), sx::ExportFlac, outPath, error));
    EXPECT_EQ (error, "Este formato no acepta el audio de origen");
    EXPECT_TRUE (exportedNames().isEmpty());
}

// The plain temporary name adds "." and ".part", six bytes, so from 250 bytes on it would pass 255
// although the final name still fits. Lengths of 250 to 255 must work all the same, and 256 to 260
// must be refused.
TEST_F (ExportTrack, NamesUpToTheFileSystemLimitExportAndLongerOnesSaySo)
{
    const auto wav = signal ("a.wav", 44100, 2, 16);
    for (const bool accented : {false, true})
        for (int bytes = 250; bytes <= 260; ++bytes) // of the final name, extension included
            for (const int format : {sx::ExportWav, sx::ExportMp3})
            {
                // Four bytes are kept for the extension: a total of 255 leaves a stem of 251. FLAC
                // is not in the loop because ".flac" takes five. Accented stems have fewer
                // characters than bytes, which shows that bytes are what counts.
                const auto stem = sxtest::textOfBytes (bytes - 4, accented);
                SCOPED_TRACE (juce::String (bytes) + (accented ? " bytes with accents, " : " bytes, ") +
                              sx::exportExtension (format));
                auto track = trackFor (wav);
                track.sheet.fields[sx::Title] = stem;
                juce::String outPath, error;
                const bool written =
                    sx::exportTrack (formats, track, format, exportDir, "{titulo}", outPath, error, {});

                if (bytes <= 255)
                {
                    ASSERT_TRUE (written) << error;
                    EXPECT_EQ (juce::File (outPath).getFileName(), stem + sx::exportExtension (format));
                    EXPECT_EQ (sxtest::readSheetOf (juce::File (outPath)).fields[sx::Title], stem);
                    EXPECT_EQ (exportedNames(), juce::StringArray (stem + sx::exportExtension (format)));
                    // Empties the way for the next length; the following export creates the folder
                    // again.
                    exportDir.deleteRecursively();
                }
                else
                {
                    EXPECT_FALSE (written);
                    EXPECT_EQ (error, "El nombre del archivo es demasiado largo");
                    EXPECT_TRUE (exportedNames().isEmpty());
                }
            }
}

TEST_F (ExportTrack, FloatSamplesNoIntegerCanHoldBecomeSilenceOrFullScale)
{
    // A damaged 32-bit float WAV: a steady quarter scale with runs of NaN (one the writer turned into a half-scale
    // click, as tag bytes read as samples hold), infinities and 1e10.
    const auto file = sources.getChildFile ("flotante.wav");
    const float infinity = std::numeric_limits<float>::infinity();
    // quiet_NaN() would give the platform's own bit pattern, and this case needs a particular one,
    // so the value is built from its bytes.
    const auto nan = juce::readUnaligned<float> ("\xca\x4d\xe4\x7f");
    // Each run covers ten samples in both channels. The starts are 100 apart, so runs never touch
    // and sample 50 stays at the steady level.
    const struct
    {
        int from;
        float value, exported;
    } runs[] = {{100, nan, 0.0f}, {200, infinity, 1.0f}, {300, -infinity, -1.0f}, {400, 1e10f, 1.0f}};
    {
        // The block ends the writer's life before the export starts: its destructor completes the
        // WAV header and closes the stream.
        juce::AudioBuffer<float> buffer (2, 1000);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, 1000);
        for (const auto& r : runs)
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c, r.from), r.value, 10);
        auto out = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (out.get(), 44100, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        // The writer owns the stream only once it has been created. Until the check above has
        // passed, the unique_ptr keeps it, so a failed creation leaks nothing.
        out.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 1000));
    }

    juce::String outPath, error;
    ASSERT_TRUE (run (trackFor (file), sx::ExportFlac, outPath, error)) << error;
    auto reader = open (juce::File (outPath));
    ASSERT_NE (reader, nullptr);
    const auto all = sxtest::readAll (*reader);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NEAR (all.getSample (c, 50), 0.25f, 1e-6f);
        // Full scale in 24 bits is 8388607 / 8388608, about 1.2e-7 below 1.0, which the tolerance
        // absorbs.
        for (const auto& r : runs)
            for (int i = r.from; i < r.from + 10; ++i)
                ASSERT_NEAR (all.getSample (c, i), r.exported, 1e-6f) << "sample " << i << " of " << r.value;
    }
}

// One case follows another on the same fixture, so each must leave the export folder as the next
// one expects it.
TEST_F (ExportTrack, FailuresSayWhyAndLeaveNothingBehind)
{
    const auto wav = signal ("a.wav", 44100, 2, 16);
    juce::String outPath, error;

    // An undecodable source.
    const auto broken = sources.getChildFile ("roto.flac");
    broken.replaceWithText ("esto no es audio");
    EXPECT_FALSE (run (trackFor (broken), sx::ExportMp3, outPath, error));
    EXPECT_EQ (error, "No se pudo leer el audio de roto.flac");
    EXPECT_TRUE (exportedNames().isEmpty());

    // Sources without a frame of decodable audio, whatever the target: also the byte copy of a WAV refuses them.
    const auto empty = signal ("vacio.wav", 44100, 2, 16, 0);
    const auto noise = sources.getChildFile ("ruido.wav");
    juce::MemoryBlock randomBytes (30000);
    // The fixed seed gives the same noise in every run.
    juce::Random (5).fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());
    noise.replaceWithData (randomBytes.getData(), randomBytes.getSize());
    // An AIFF header claiming 65535 channels (bytes 20 and 21, in the COMM chunk after the FORM header), which
    // JUCE's reader reports as -1: the export's buffer of -1 channels ended the program.
    const auto manyChannels = signal ("canales.aiff", 44100, 2, 16);
    auto aiff = bytesOf (manyChannels);
    // The bytes patched next are the channel count only if COMM is the first chunk: its id is at
    // 12 to 15, its size at 16 to 19, and the big-endian count at 20 and 21.
    ASSERT_EQ (juce::String (static_cast<const char*> (aiff.getData()) + 12, 4), "COMM");
    aiff[20] = aiff[21] = (char)0xff;
    manyChannels.replaceWithData (aiff.getData(), aiff.getSize());
    for (const auto& source : {empty, noise, manyChannels})
        for (const int format : {sx::ExportWav, sx::ExportMp3, sx::ExportFlac})
        {
            EXPECT_FALSE (run (trackFor (source), format, outPath, error)) << source.getFileName() << " " << format;
            EXPECT_EQ (error, "No se pudo leer el audio de " + source.getFileName());
            EXPECT_TRUE (exportedNames().isEmpty()) << source.getFileName() << " " << format;
        }

    // An export folder that cannot be a folder: its parent is a regular file.
    exportDir = dir.file ("archivo");
    exportDir.replaceWithText ("x");
    EXPECT_FALSE (run (trackFor (wav), sx::ExportWav, outPath, error));
    EXPECT_EQ (error, "No se pudo crear la carpeta de destino");
    // Before, the export folder was itself the regular file; now that file is its parent.
    exportDir = dir.file ("archivo/sub");
    EXPECT_FALSE (run (trackFor (wav), sx::ExportWav, outPath, error));
    EXPECT_EQ (error, "No se pudo crear la carpeta de destino");

    // A leftover temporary that cannot be deleted (a folder with something in it).
    exportDir = dir.file ("export");
    // This spells out how the export names its temporary. If that naming changes, this folder is
    // no longer in the way and the export succeeds, so the two have to change together.
    const auto leftover = exportDir.getChildFile ("." + baseName + ".part.flac");
    ASSERT_TRUE (leftover.getChildFile ("x").create());
    EXPECT_FALSE (run (trackFor (wav), sx::ExportFlac, outPath, error));
    EXPECT_EQ (error, "No se pudo escribir en la carpeta de destino");
    EXPECT_TRUE (leftover.getChildFile ("x").existsAsFile());
    EXPECT_FALSE (exportDir.getChildFile (baseName + ".flac").exists());
    // Removed so that the last listing holds nothing but the blocking folder.
    leftover.deleteRecursively();

    // A final name taken by a folder: the folder stays and no temporary remains.
    const auto blocker = exportDir.getChildFile (baseName + ".mp3");
    // The file inside keeps the folder from being removed as an empty one, and shows afterwards
    // that its contents were left alone.
    ASSERT_TRUE (blocker.getChildFile ("x").create());
    EXPECT_FALSE (run (trackFor (wav), sx::ExportMp3, outPath, error));
    EXPECT_EQ (error, "No se pudo crear " + baseName + ".mp3");
    EXPECT_TRUE (blocker.getChildFile ("x").existsAsFile());
    EXPECT_EQ (exportedNames(), juce::StringArray (blocker.getFileName()));
    EXPECT_TRUE (outPath.isEmpty());
}

} // namespace
