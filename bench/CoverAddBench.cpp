// Adding an album with real artwork to the main view: 20 FLAC tracks sharing one 3000 x 3000 PNG front cover,
// the same 20 tracks without covers, and 20 tracks with 20 different such covers. For each, the message thread's
// CPU time from the add until every analysis and thumbnail is in, and the longest time a call posted to the
// message thread every 5 ms had to wait (the window's longest freeze). Prints the medians of several runs and the
// ratio of the shared cover's time to the plain one. Run under a display (xvfb-run -a build/bench/CoverAddBench).
#include "support/CoverAlbum.h"

namespace
{

constexpr int trackCount = 20;
constexpr int runs = 3;

struct Figures
{
    std::vector<double> cpu, stall;
};

bool addOnce (const juce::File& folder, Figures& figures)
{
    sxbench::ViewOnScreen screen;
    auto& access = screen.access;
    sxtest::pumpFor (300);

    bool done = false;
    {
        sxbench::StallWatch watch;
        sxtest::pumpFor (50);
        const double start = sxbench::threadCpuMilliseconds();
        screen.view->addFiles ({folder});
        done = sxtest::pumpUntil ([&] { return sxbench::listSettled (access); }, 120000);
        figures.cpu.push_back (sxbench::threadCpuMilliseconds() - start);
        sxtest::pumpFor (20);
        figures.stall.push_back (watch.longestMilliseconds());
    }
    return done && (int)access.tracks().size() == trackCount;
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

int run (const juce::File& root)
{
    const auto covers = sxbench::makeAlbumCovers (trackCount);
    const auto plain = root.getChildFile ("sin portada"), shared = root.getChildFile ("una portada"),
               different = root.getChildFile ("portadas distintas");
    if (!root.createDirectory() || !sxbench::writeAlbum (plain, std::vector<juce::MemoryBlock> (trackCount)) ||
        !sxbench::writeAlbum (shared, std::vector<juce::MemoryBlock> (trackCount, covers[0])) ||
        !sxbench::writeAlbum (different, covers))
    {
        std::printf ("could not write the fixtures\n");
        return 1;
    }

    Figures plainFigures, sharedFigures, differentFigures;
    for (int r = 0; r < runs; ++r)
        if (!addOnce (plain, plainFigures) || !addOnce (shared, sharedFigures) ||
            !addOnce (different, differentFigures))
        {
            std::printf ("the tracks never settled\n");
            return 1;
        }

    std::printf ("%d FLAC tracks, %d x %d PNG covers of %.1f MB, median of %d runs\n", trackCount, sxbench::coverSide,
                 sxbench::coverSide, (double)covers[0].getSize() / (1024.0 * 1024.0), runs);
    std::printf ("                          message thread   longest stall\n");
    const std::pair<const char*, Figures*> rows[] = {
        {"without covers      ", &plainFigures},
        {"one shared cover    ", &sharedFigures},
        {"20 different covers ", &differentFigures},
    };
    for (const auto& [caption, f] : rows)
        std::printf ("  %s  %10.1f ms   %10.1f ms\n", caption, medianOf (f->cpu), medianOf (f->stall));
    std::printf ("  shared cover / without covers: %6.2f (goal: at most 1.5)\n",
                 medianOf (sharedFigures.cpu) / medianOf (plainFigures.cpu));
    std::printf ("  longest stall, different covers: %6.1f ms (goal: at most 250 ms)\n",
                 medianOf (differentFigures.stall));
    return 0;
}

} // namespace

int main()
{
    return sxbench::runOnScreen (run);
}
