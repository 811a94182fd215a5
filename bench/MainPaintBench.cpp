// The main view's own paint and its button refresh with a long list: both walk every track (marked and unsaved
// counts, sheet comparisons) on each call instead of caching counts. Prints the median time per call with 2000
// tracks, unedited (every sheet compared in full) and edited, next to the empty list (the drawing alone) and the
// 16.7 ms of one frame at 60 Hz.
// Run under a display (xvfb-run -a build/bench/MainPaintBench): the main view is a real component.
#include "support/BenchHome.h"
#include "ui/main/Main.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int trackCount = 2000;
constexpr int calls = 200;

template <typename Body> double medianMilliseconds (Body&& body)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

int run (const juce::File& folder)
{
    if (!folder.createDirectory())
        return 1;
    // Empty files are listed as unreadable tracks: no tag reading and no analysis, the list is all that counts.
    for (int i = 0; i < trackCount; ++i)
        if (!folder.getChildFile ("tema " + juce::String (i).paddedLeft ('0', 4) + ".wav").create())
            return 1;

    auto view = sx::ui::createMainView();
    auto& main = dynamic_cast<sx::ui::Main&> (*view);
    juce::Image image (juce::Image::ARGB, main.getWidth(), main.getHeight(), true);

    const auto measure = [&] (const char* state)
    {
        const double paint = medianMilliseconds (
            [&]
            {
                juce::Graphics g (image);
                main.paint (g);
            });
        const double buttons = medianMilliseconds ([&] { main.refreshButtons(); });
        std::printf ("  %-8s paint %6.2f ms (%4.1f%% of a frame), refreshButtons %6.3f ms\n", state, paint,
                     100.0 * paint / 16.7, buttons);
    };
    std::printf ("%d tracks, median of %d calls, %d x %d\n", trackCount, calls, main.getWidth(), main.getHeight());
    measure ("empty"); // the drawing alone
    main.addFiles ({folder});
    main.selectRow (0);
    measure ("unedited");
    main.setField (sx::Artist, "Otra artista"); // the apply-to-all rule takes it to every marked track
    measure ("edited");
    return 0;
}

} // namespace

int main()
{
    return sxbench::runWithThrowawayHome (run);
}
