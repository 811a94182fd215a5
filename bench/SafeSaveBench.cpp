// Verified safe save of a sheet with a 500 KB cover into a 5-minute 44.1 kHz stereo 16-bit WAV (about 53 MB) and a
// FLAC of the same audio, against a plain copy of the same file, and the tag read alone. Each is timed five times;
// the best time counts.
#include "sheet/SafeSave.h"
#include "sheet/TagFile.h"
#include "support/BenchAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int seconds = 300;
constexpr int runs = 5;

double bestMilliseconds (const std::function<bool()>& task)
{
    return 1000.0 * sxbench::bestSeconds (runs, task);
}

// The run number goes into the field texts, so consecutive timed saves never write the same sheet:
// the texts of the first run end in 0, those of the second in 1.
sx::TagSheet benchSheet (int run)
{
    sx::TagSheet sheet;
    for (int f = 0; f < sx::fieldCount; ++f)
        sheet.fields[(size_t)f] = "Valor " + juce::String (f) + " " + juce::String (run);
    sheet.fields[sx::TrackNumber] = "1";
    sheet.trackTotal = 10;
    sheet.cover.data.setSize (500 * 1024, true);
    static_cast<char*> (sheet.cover.data.getData())[0] = (char)0xff;
    sheet.cover.mimeType = "image/jpeg";
    return sheet;
}

void benchFile (juce::AudioFormat& format, const juce::File& file)
{
    if (!sxbench::writeTonesAndNoise (format, file, sampleRate, seconds, 0))
    {
        std::printf ("could not write %s\n", file.getFullPathName().toRawUTF8());
        return;
    }

    const auto copy = file.getSiblingFile ("copy" + file.getFileExtension());
    const double copyMs = bestMilliseconds ([&] { return file.copyFileTo (copy); });
    copy.deleteFile();

    int run = 0;
    const double saveMs = bestMilliseconds (
        [&]
        {
            juce::String error;
            return sx::saveTagSheetSafely (file, benchSheet (run++), error);
        });
    const double readMs = bestMilliseconds (
        [&]
        {
            sx::TagSheet sheet;
            sx::AudioInfo info;
            juce::String error;
            return sx::readTagSheet (file, sheet, info, error);
        });

    std::printf ("%-5s %6.1f MB  safe save %7.1f ms  plain copy %7.1f ms  tag read %6.1f ms\n",
                 file.getFileExtension().substring (1).toUpperCase().toRawUTF8(), (double)file.getSize() / 1.0e6,
                 saveMs, copyMs, readMs);
}

} // namespace

int main()
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sondrix-safesave-bench");
    dir.deleteRecursively();
    dir.createDirectory();

    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    benchFile (wav, dir.getChildFile ("bench.wav"));
    benchFile (flac, dir.getChildFile ("bench.flac"));

    dir.deleteRecursively();
    return 0;
}
