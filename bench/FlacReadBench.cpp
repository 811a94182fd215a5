// Reading a 4-minute 44.1 kHz stereo 16-bit FLAC through the program's own readers (opening, which scans every
// frame, and decoding it whole in the blocks the export reads), against the flac command line decoding the same
// file to nothing in the same run. Each is timed three times; the best time counts.
#include "sheet/AudioReaders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int seconds = 240;
constexpr int runs = 3;
constexpr int blockSamples = 16384;

bool writeFlac (const juce::File& file)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (out.get(), sampleRate, 2, 16, {}, 5));
    if (writer == nullptr)
        return false;
    out.release();

    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    juce::AudioBuffer<float> buffer (2, 44100);
    for (int block = 0; block < seconds; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i,
                                  0.3f * (float)std::sin (6.283185307179586 * (220.0 + 55.0 * ch) *
                                                          (block * 44100 + i) / sampleRate) +
                                      noise (random));
        if (!writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return false;
    }
    return true;
}

double bestSeconds (const std::function<bool()>& job)
{
    double best = 1.0e30;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!job())
            return -1.0;
        best = std::min (best, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sondrix-flacread-bench");
    dir.deleteRecursively();
    dir.createDirectory();
    const auto file = dir.getChildFile ("bench.flac");
    if (!writeFlac (file))
    {
        std::printf ("could not write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    double openSeconds = 0.0;
    const auto read = bestSeconds (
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
    const auto reference = bestSeconds ([&] { return std::system (command.toRawUTF8()) == 0; });

    std::printf ("4-minute 44.1 kHz stereo 16-bit FLAC, best of %d\n", runs);
    std::printf ("read:  %.3f s (opening %.3f s), flac -d %.3f s, ratio %.2f\n", read, openSeconds, reference,
                 read / reference);
    dir.deleteRecursively();
    return read > 0.0 && reference > 0.0 ? 0 : 1;
}
