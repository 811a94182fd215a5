#pragma once

// Album material for the cover benchmarks: 3000 x 3000 PNG covers of real-artwork size, FLAC tracks carrying
// them, and the figures the benchmarks read (resident memory, message-thread CPU time, message-thread stalls).

#include "sheet/TagFile.h"
#include "support/BenchHome.h"
#include "support/MainTestAccess.h"
#include "support/MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sxbench
{

constexpr int coverSide = 3000;

// A 3000 x 3000 PNG of about 5 MB: a smooth picture with a grain of one level, which keeps the encoder from squeezing
// it below what album artwork weighs.
inline juce::MemoryBlock makeAlbumCover (int seed)
{
    juce::Image image (juce::Image::RGB, coverSide, coverSide, false);
    juce::Random random (seed);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < coverSide; ++y)
        for (int x = 0; x < coverSide; ++x)
        {
            auto* p = pixels.getPixelPointer (x, y);
            const int grain = random.nextInt (3) - 1;
            p[0] = (juce::uint8)juce::jlimit (0, 255, (x * 255) / coverSide + grain);
            p[1] = (juce::uint8)juce::jlimit (0, 255, (y * 255) / coverSide + grain);
            p[2] = (juce::uint8)juce::jlimit (0, 255, ((x + y + seed * 97) / 24) % 256 + grain);
        }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// count covers made side by side: each takes a second or two.
inline std::vector<juce::MemoryBlock> makeAlbumCovers (int count)
{
    std::vector<juce::MemoryBlock> covers ((size_t)count);
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    for (unsigned t = 0; t < std::min (8u, std::max (1u, std::thread::hardware_concurrency())); ++t)
        threads.emplace_back (
            [&]
            {
                for (int i; (i = next++) < count;)
                    covers[(size_t)i] = makeAlbumCover (i + 1);
            });
    for (auto& t : threads)
        t.join();
    return covers;
}

// Two seconds of stereo FLAC with a title and, unless the bytes are empty, a PNG front cover.
inline bool writeFlacTrack (const juce::File& file, const juce::MemoryBlock& cover)
{
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (stream->failedToOpen())
            return false;
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), 44100.0, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();
        juce::AudioBuffer<float> buffer (2, 88200);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 0.25f * std::sin (0.03f * (float)(i * (c + 1))));
        if (!writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return false;
    }
    sx::TagSheet sheet;
    sheet.fields[sx::Title] = file.getFileNameWithoutExtension();
    sheet.fields[sx::Album] = "Disco de prueba";
    if (!cover.isEmpty())
        sheet.cover = {cover, "image/png"};
    juce::String error;
    return sx::writeTagSheet (file, sheet, error);
}

// Writes "tema NN.flac" for each cover into a new folder; an empty cover gives a track without one.
inline bool writeAlbum (const juce::File& folder, const std::vector<juce::MemoryBlock>& covers)
{
    if (!folder.createDirectory())
        return false;
    for (size_t i = 0; i < covers.size(); ++i)
        if (!writeFlacTrack (folder.getChildFile ("tema " + juce::String ((int)i + 1).paddedLeft ('0', 2) + ".flac"),
                             covers[i]))
            return false;
    return true;
}

// The real main view in a window of its own, with access to its members.
struct ViewOnScreen
{
    ViewOnScreen()
        : view (sx::ui::createMainView())
        , main (dynamic_cast<sx::ui::Main&> (*view))
        , access (main)
    {
        main.setSize (1440, 900);
        main.addToDesktop (0);
        main.setVisible (true);
    }

    ~ViewOnScreen() { main.removeFromDesktop(); }

    std::unique_ptr<sx::ui::MainView> view;
    sx::ui::Main& main;
    sx::ui::MainTestAccess access;
};

// Every analysis and every thumbnail of the listed covers is in.
inline bool listSettled (sx::ui::MainTestAccess& access)
{
    if (access.pendingAnalyses() > 0)
        return false;
    for (const auto& track : access.tracks())
        if (!track->data.sheet.cover.data.isEmpty() && !track->thumbnail.isValid())
            return false;
    return true;
}

// runWithThrowawayHome for a benchmark that puts the main view on screen. JUCE installs its X error handlers only
// for a standalone application; without them a window on a display without a window manager ends the process
// with an Xlib error, so the benchmark presents itself as one.
inline int runOnScreen (const std::function<int (const juce::File& workFolder)>& run)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    return runWithThrowawayHome (run);
}

inline double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double)resident * (double)sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

inline double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

// Posts a call to the message thread every few milliseconds from a thread of its own and keeps the longest wait
// one of them had before it ran: what a user clicking the window would feel as the longest freeze.
class StallWatch
{
public:
    StallWatch()
        : thread ([this] { run(); })
    {
    }

    ~StallWatch()
    {
        stop = true;
        thread.join();
        sxtest::pumpUntil ([this] { return inFlight.load() == 0; }); // the posted calls point at this object
    }

    double longestMilliseconds() const { return longest.load() / 1000.0; }

private:
    void run()
    {
        while (!stop)
        {
            const auto posted = std::chrono::steady_clock::now();
            ++inFlight;
            juce::MessageManager::callAsync (
                [this, posted]
                {
                    const auto waited = std::chrono::duration_cast<std::chrono::microseconds> (
                                            std::chrono::steady_clock::now() - posted)
                                            .count();
                    if (waited > longest)
                        longest = waited;
                    --inFlight;
                });
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<long long> longest{0};
    std::atomic<int> inFlight{0};
    std::thread thread;
};

} // namespace sxbench
