// Adding a folder of 500 tagged WAV files to the main view (search, duplicate check, tag read, default
// template, analysis queueing, list refresh), against reading the same files' tags with TagLib in a plain loop.
// Prints both times (median of several runs, warm file cache) and their ratio. Then adds a catalogue of 20000
// short tagged files, half WAV and half MP3, and prints how long that took and the longest the message thread
// was kept from answering meanwhile (it reads the tags a slice at a time). Run under a display
// (xvfb-run -a build/bench/AddFilesBench): the main view is a real component.
#include "sheet/TagFile.h"
#include "support/BenchHome.h"
#include "support/CoverAlbum.h"
#include "ui/main/Main.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <taglib/fileref.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int fileCount = 500;
constexpr int runs = 7;
constexpr int catalogueCount = 20000;

sx::TagSheet sheetFor (int index)
{
    sx::TagSheet sheet;
    sheet.fields[sx::Title] = "Tema " + juce::String (index);
    sheet.fields[sx::Artist] = "Artista de prueba";
    sheet.fields[sx::Album] = "Disco de prueba";
    sheet.fields[sx::TrackNumber] = juce::String (index % 20 + 1);
    sheet.fields[sx::Date] = "2024";
    sheet.fields[sx::Genre] = "Cumbia";
    sheet.fields[sx::Producer] = juce::String::fromUTF8 ("Productora Ñandú");
    sheet.fields[sx::Isrc] = "QZABC24" + juce::String (index).paddedLeft ('0', 5);
    return sheet;
}

bool writeTaggedWav (const juce::File& file, int index, int samples = 22050) // half a second
{
    {
        std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 44100.0, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;
        out.release();
        juce::AudioBuffer<float> buffer (2, samples);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float)(i * (c + 1) + index)));
        if (!writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return false;
    }
    juce::String error;
    return sx::writeTagSheet (file, sheetFor (index), error);
}

// A catalogue of short tagged files in albums of 20, half WAV and half MP3 (copies of one MP3 that ffmpeg makes;
// WAV alone without ffmpeg). Returns how many MP3 files it holds.
int writeCatalogue (const juce::File& folder)
{
    const auto mp3 = folder.getSiblingFile ("uno.mp3");
    const juce::String command =
        "ffmpeg -v quiet -y -f lavfi -i sine=d=0.2 -c:a libmp3lame \"" + mp3.getFullPathName() + "\"";
    const bool haveMp3 = std::system (command.toRawUTF8()) == 0 && mp3.existsAsFile();
    int mp3Count = 0;
    for (int i = 0; i < catalogueCount; ++i)
    {
        const auto album = folder.getChildFile ("Disco " + juce::String (i / 20).paddedLeft ('0', 4));
        album.createDirectory();
        const auto name = juce::String (i % 20 + 1).paddedLeft ('0', 2) + " Tema " + juce::String (i);
        juce::String error;
        if (haveMp3 && i % 2 != 0)
        {
            const auto file = album.getChildFile (name + ".mp3");
            if (!mp3.copyFileTo (file) || !sx::writeTagSheet (file, sheetFor (i), error))
                return -1;
            ++mp3Count;
        }
        else if (!writeTaggedWav (album.getChildFile (name + ".wav"), i, 4410))
            return -1;
    }
    return mp3Count;
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    // With 7 values this is index 3, the fourth smallest. The list must not be empty.
    return values[values.size() / 2];
}

template <typename Body> double millisecondsOf (Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

int run (const juce::File& folder)
{
    if (!folder.createDirectory())
        return 1;
    for (int i = 0; i < fileCount; ++i)
        if (!writeTaggedWav (folder.getChildFile ("tema " + juce::String (i).paddedLeft ('0', 3) + ".wav"), i))
        {
            std::printf ("could not write the fixtures\n");
            return 1;
        }
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");

    std::vector<double> plain, adding;
    for (int r = 0; r < runs; ++r)
    {
        int fields = 0;
        plain.push_back (millisecondsOf (
            [&]
            {
                for (const auto& file : files)
                {
                    TagLib::FileRef ref (file.getFullPathName().toRawUTF8(), true);
                    if (!ref.isNull())
                        fields += (int)ref.file()->properties().size();
                }
            }));
        if (fields == 0)
            return 1;

        auto view = sx::ui::createMainView();
        adding.push_back (millisecondsOf ([&] { view->addFiles ({folder}); }));
    }

    const double plainMs = medianOf (plain), addingMs = medianOf (adding);
    std::printf ("%d tagged WAV files, median of %d runs\n", fileCount, runs);
    std::printf ("  TagLib read loop : %8.1f ms\n", plainMs);
    std::printf ("  addFiles (folder): %8.1f ms\n", addingMs);
    std::printf ("  ratio            : %8.2fx (goal: at most 1.5x)\n", addingMs / plainMs);

    const auto catalogue = folder.getSiblingFile ("catalogo");
    const int mp3Count = writeCatalogue (catalogue);
    if (mp3Count < 0)
    {
        std::printf ("could not write the catalogue\n");
        return 1;
    }
    auto view = sx::ui::createMainView();
    sx::ui::MainTestAccess access (dynamic_cast<sx::ui::Main&> (*view));
    double addingCatalogueMs = 0.0, longestStallMs = 0.0;
    {
        sxbench::StallWatch watch;
        sxtest::pumpFor (50);
        addingCatalogueMs = millisecondsOf (
            [&]
            {
                view->addFiles ({catalogue});
                sxtest::pumpUntil ([&] { return access.statusText().contains ("agregados"); }, 600000);
            });
        longestStallMs = watch.longestMilliseconds();
    }
    std::printf ("%d files in albums of 20 (%d WAV, %d MP3), added in one call\n", catalogueCount,
                 catalogueCount - mp3Count, mp3Count);
    std::printf ("  listed           : %8d tracks\n", (int)access.tracks().size());
    std::printf ("  until the status : %8.1f ms\n", addingCatalogueMs);
    std::printf ("  longest stall    : %8.1f ms (goal: at most 100 ms)\n", longestStallMs);
    return 0;
}

} // namespace

int main()
{
    return sxbench::runOnScreen (run);
}
