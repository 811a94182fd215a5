// Whole analysis of a 4-minute 44.1 kHz stereo WAV, against libebur128 measuring the integrated loudness
// and true peak of the same file in the same run. Prints the wall and CPU times of both, the real-time
// factors and the ratio of the wall times; the analysis with every measure on one thread is timed too,
// for the CPU time the parallel analysis costs over it. That cost is also measured with all threads held
// on one core, which leaves out what the machine itself loses when several cores are busy (lower clocks,
// shared caches) and keeps what the threads cost by themselves: handing blocks over and waiting.
#include "analysis/AnalyseFile.h"

#include <ebur128.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include <sched.h>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int seconds = 240;

// Something like music: a drum-ish click on every beat at 124 BPM over a changing triad and a little noise.
bool writeProgramme (const juce::File& file)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), sampleRate, 2, 24, {}, 0));

    if (writer == nullptr)
        return false;

    out.release();
    const int block = 44100;
    juce::AudioBuffer<float> buffer (2, block);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const double twoPi = 6.283185307179586;
    const double chords[4][3] = {
        {261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}};
    const double beat = 60.0 / 124.0 * sampleRate;

    for (int start = 0; start < seconds * (int)sampleRate; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const double n = start + i;
            const auto& c = chords[(int)(n / (sampleRate * 4)) % 4];
            double tone = 0.0;

            for (double f : c)
                tone += 0.08 * std::sin (twoPi * f * n / sampleRate);

            const double sinceBeat = std::fmod (n, beat);
            const double click =
                0.6 * std::exp (-sinceBeat / (0.01 * sampleRate)) * std::sin (twoPi * 80.0 * sinceBeat / sampleRate);
            const float hiss = 0.01f * noise (random);
            buffer.setSample (0, i, (float)(tone + click) + hiss);
            buffer.setSample (1, i, (float)(0.9 * tone + click) - hiss);
        }

        if (!writer->writeFromAudioSampleBuffer (buffer, 0, block))
            return false;
    }

    return true;
}

struct Reference
{
    double lufs = 0.0, truePeak = 0.0;
};

// libebur128 fed from the same JUCE reader, in the same blocks of 8192 frames.
bool measureReference (juce::AudioFormatManager& formats, const juce::File& file, Reference& out)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return false;

    const int channels = (int)reader->numChannels;
    ebur128_state* state =
        ebur128_init ((unsigned)channels, (unsigned long)reader->sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    const int block = 8192;
    juce::AudioBuffer<float> buffer (channels, block);
    std::vector<float> interleaved ((size_t)(block * channels));

    for (juce::int64 position = 0; position < reader->lengthInSamples; position += block)
    {
        const int count = (int)std::min<juce::int64> (block, reader->lengthInSamples - position);
        reader->read (&buffer, 0, count, position, true, true);

        for (int c = 0; c < channels; ++c)
        {
            const float* src = buffer.getReadPointer (c);

            for (int i = 0; i < count; ++i)
                interleaved[(size_t)(i * channels + c)] = src[i];
        }

        ebur128_add_frames_float (state, interleaved.data(), (size_t)count);
    }

    ebur128_loudness_global (state, &out.lufs);
    out.truePeak = 0.0;

    for (int c = 0; c < channels; ++c)
    {
        double peak = 0.0;
        ebur128_true_peak (state, (unsigned)c, &peak);
        out.truePeak = std::max (out.truePeak, peak);
    }

    ebur128_destroy (&state);
    return true;
}

struct Times
{
    double wall = 1e9, cpu = 1e9;
};

// Keeps the fastest wall time and, separately, the smallest CPU time (of all threads) over the runs.
template <typename Fn> void timeRun (Times& best, Fn&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    fn();
    const double cpu = (double)(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    best.wall = std::min (best.wall, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    best.cpu = std::min (best.cpu, cpu);
}

// Runs fn with this thread, and every thread it starts, on the one core it is on now.
template <typename Fn> void onOneCore (Fn&& fn)
{
    cpu_set_t all, one;
    sched_getaffinity (0, sizeof all, &all);
    CPU_ZERO (&one);
    CPU_SET (sched_getcpu(), &one);
    sched_setaffinity (0, sizeof one, &one);
    fn();
    sched_setaffinity (0, sizeof all, &all);
}

} // namespace

int main()
{
    const auto folder = juce::File::createTempFile ("sondrix-bench");
    folder.createDirectory();
    const auto file = folder.getChildFile ("programme.wav");

    if (!writeProgramme (file))
    {
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    constexpr int runs = 3;
    Times parallel, oneThread, oneCore, reference;
    sx::AnalysisResult result, oneThreadResult;
    Reference measured;
    bool ok = true;

    // Alternate them so all see the same page cache and clock conditions; keep the fastest of each.
    for (int run = 0; run < runs; ++run)
    {
        timeRun (parallel,
                 [&]
                 {
                     result = {};
                     ok = sx::analyseFile (formats, file, result, nullptr, nullptr) && ok;
                 });
        timeRun (oneThread,
                 [&]
                 {
                     oneThreadResult = {};
                     ok = sx::analyseFileOnCallingThread (formats, file, oneThreadResult, nullptr, nullptr) && ok;
                 });
        timeRun (reference, [&] { ok = measureReference (formats, file, measured) && ok; });
        onOneCore (
            [&] { timeRun (oneCore, [&] { ok = sx::analyseFile (formats, file, result, nullptr, nullptr) && ok; }); });
    }

    folder.deleteRecursively();

    if (!ok)
    {
        std::fprintf (stderr, "analysis failed\n");
        return 1;
    }

    const auto same = [] (const sx::AnalysisResult& a, const sx::AnalysisResult& b)
    {
        return a.bpm == b.bpm && a.key == b.key && a.lufsIntegrated == b.lufsIntegrated &&
               a.truePeakDb == b.truePeakDb && a.samplePeakDb == b.samplePeakDb &&
               a.durationSeconds == b.durationSeconds;
    };

    std::printf ("file: %d s, 44100 Hz, stereo, 24-bit WAV (best of %d runs)\n", seconds, runs);
    std::printf (
        "sx::analyseFile   %8.3f s wall  %6.3f s CPU  %7.1fx real time  LUFS %.2f  TP %.2f dBTP  SP %.2f dBFS  "
        "%.2f BPM  key %d\n",
        parallel.wall, parallel.cpu, seconds / parallel.wall, result.lufsIntegrated, result.truePeakDb,
        result.samplePeakDb, result.bpm, result.key);
    std::printf ("one thread        %8.3f s wall  %6.3f s CPU  %7.1fx real time  results %s\n", oneThread.wall,
                 oneThread.cpu, seconds / oneThread.wall, same (result, oneThreadResult) ? "identical" : "DIFFERENT");
    std::printf ("libebur128 I+TP   %8.3f s wall  %6.3f s CPU  %7.1fx real time  LUFS %.2f  TP %.2f dBTP\n",
                 reference.wall, reference.cpu, seconds / reference.wall, measured.lufs,
                 20.0 * std::log10 (measured.truePeak));
    std::printf ("CPU time, parallel / one thread: %.2f (all threads on one core: %.2f)\n",
                 parallel.cpu / oneThread.cpu, oneCore.cpu / oneThread.cpu);
    std::printf ("ratio (analysis / reference): %.2f\n", parallel.wall / reference.wall);
    return 0;
}
