// Reading a 4-minute 44.1 kHz stereo 16-bit FLAC through the program's own readers (opening, which scans every
// frame, and decoding it whole in the blocks the export reads), against the flac command line decoding the same
// file to nothing in the same run. Each is timed three times; the best time counts.
#include "sheet/AudioReaders.h"
#include "support/BenchAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int seconds = 240;
constexpr int runs = 3;
constexpr int blockSamples = 16384;

} // namespace

int main()
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sondrix-flacread-bench");
    dir.deleteRecursively();
    dir.createDirectory();
    const auto file = dir.getChildFile ("bench.flac");
    juce::FlacAudioFormat flac;
    if (!sxbench::writeTonesAndNoise (flac, file, sampleRate, seconds, 5))
    {
        std::printf ("could not write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    double openSeconds = 0.0;
    const auto read = sxbench::bestSeconds (
        runs,
        [&]
        {
            const auto start = std::chrono::steady_clock::now();
            const auto reader = sx::openAudioReader (file);
            if (reader == nullptr || reader->lengthInSamples != (juce::int64) (seconds * sampleRate))
                return false;
            openSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            juce::AudioBuffer<float> block ((int)reader->numChannels, blockSamples);
            for (juce::int64 pos = 0; pos < reader->lengthInSamples; pos += blockSamples)
                if (!reader->read (&block, 0, blockSamples, pos, true, true))
                    return false;
            return true;
        });

    const auto command = "flac -d -s -f -o /dev/null '" + file.getFullPathName() + "'";
    const auto reference = sxbench::bestSeconds (runs, [&] { return std::system (command.toRawUTF8()) == 0; });

    std::printf ("4-minute 44.1 kHz stereo 16-bit FLAC, best of %d\n", runs);
    std::printf ("read:  %.3f s (opening %.3f s), flac -d %.3f s, ratio %.2f\n", read, openSeconds, reference,
                 read / reference);
    dir.deleteRecursively();
    return read > 0.0 && reference > 0.0 ? 0 : 1;
}
