// How the main view's work per event grows with the list: the same calls timed with 500 and with 20000 listed
// tracks in one run (a catalogue as a label keeps it: albums of 20 tracks, half WAV and half MP3, every track
// marked as after adding), with their ratio. Each figure is the median time of one call on the message thread:
// refreshList (after every add, edit and undo), selectRow, pushUndo (each after a one-track edit), refreshButtons,
// one keystroke in the search box, undo of a one-track step and of a step that edited every marked track. Then the
// message-thread time of taking in the analysis results of every track, per result, and the heap that 60 undo
// steps hold beyond the list's own (one-track edits, and edits of one field that reach every marked track).
// Run under a display (xvfb-run -a build/bench/ListScaleBench): the main view is a real component.
#include "support/BenchHome.h"
#include "support/MainTestAccess.h"
#include "ui/jobs/AnalysisJob.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace
{

constexpr int smallList = 500, largeList = 20000;
constexpr int undoSteps = 60;

struct Figures
{
    double refreshList = 0, selectRow = 0, pushUndo = 0, refreshButtons = 0, keystroke = 0, broadKeystroke = 0;
    double analysisTotal = 0;
    double listMb = 0, undoOneTrackMb = 0, undoWholeListMb = 0;
    double undoOneTrack = 0, undoWholeList = 0;
};

using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Median of calls, each preceded by an untimed step.
template <typename Before, typename Body> double medianMs (int calls, Before&& before, Body&& body)
{
    std::vector<double> times;
    for (int i = 0; i < calls; ++i)
    {
        before (i);
        const auto start = Clock::now();
        body (i);
        times.push_back (msSince (start));
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

double heapMegabytes()
{
    const auto info = mallinfo2();
    return (double)(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void listCatalogue (sx::ui::MainTestAccess& access, int count)
{
    for (int i = 0; i < count; ++i)
    {
        auto track = std::make_unique<sx::Track>();
        track->id = access.nextTrackId()++;
        const int album = i / 20;
        const bool mp3 = i % 2 != 0;
        track->data.path = "/catalogo/Disco " + juce::String (album) + "/" +
                           juce::String (i % 20 + 1).paddedLeft ('0', 2) + " Tema " + juce::String (i) +
                           (mp3 ? ".mp3" : ".wav");
        auto& sheet = track->data.fileSheet;
        sheet.fields[sx::Title] = "Tema " + juce::String (i);
        sheet.fields[sx::Artist] = "Artista " + juce::String (album % 50);
        sheet.fields[sx::Album] = "Disco " + juce::String (album);
        sheet.fields[sx::TrackNumber] = juce::String (i % 20 + 1);
        sheet.fields[sx::Date] = "2024";
        sheet.fields[sx::Genre] = "Cumbia";
        sheet.fields[sx::Isrc] = "QZABC24" + juce::String (i).paddedLeft ('0', 5);
        track->data.sheet = sheet;
        track->data.info.format = mp3 ? "MP3" : "WAV";
        track->data.marked = true;
        access.tracks().push_back (std::move (track));
    }
}

Figures measure (int count)
{
    Figures f;
    auto view = sx::ui::createMainView();
    auto& main = dynamic_cast<sx::ui::Main&> (*view);
    sx::ui::MainTestAccess access (main);
    access.stopTimer();
    const double beforeList = heapMegabytes();
    listCatalogue (access, count);
    main.applySearchFilter();
    main.refreshList();
    main.selectRow (0);
    f.listMb = heapMegabytes() - beforeList;

    const auto nothing = [] (int) {};
    constexpr int calls = 40;
    f.refreshList = medianMs (calls, nothing, [&] (int) { main.refreshList(); });
    f.selectRow = medianMs (calls, nothing, [&] (int i) { main.selectRow (1 + i % 2); });
    // applyField with the Title's apply-to-all bit clear edits the selected track alone.
    f.pushUndo = medianMs (
        calls, [&] (int i) { main.applyField (sx::Title, "Editado " + juce::String (i)); },
        [&] (int) { main.pushUndo(); });
    f.refreshButtons = medianMs (calls, nothing, [&] (int) { main.refreshButtons(); });
    auto& search = access.searchBox();
    // The box tells its listener from the message loop: the keystroke is the new text and the filter it runs.
    // Typing a title narrows the list letter by letter down to a few rows (the median of its keystrokes); a broad
    // query keeps a share of the list, 40 times more rows with 40 times the tracks.
    const juce::String title ("tema 321");
    f.keystroke = medianMs (calls, nothing,
                            [&] (int i)
                            {
                                search.setText (title.substring (0, 1 + i % title.length()), false);
                                main.applySearchFilter();
                            });
    f.broadKeystroke = medianMs (calls, nothing,
                                 [&] (int i)
                                 {
                                     search.setText (i % 2 == 0 ? "tema 1" : "tema", false);
                                     main.applySearchFilter();
                                 });
    search.setText ({}, false);
    main.applySearchFilter();
    access.undoStack().clear();

    // One result per track, each for a track being analysed, as the worker posts them.
    std::vector<int> ids;
    for (auto& track : access.tracks())
    {
        track->data.analysis.analysing = true;
        ids.push_back (track->id);
    }
    access.pendingAnalyses() = count;
    sx::ui::AnalysisOutcome outcome;
    outcome.ok = true;
    outcome.result.bpm = 124.0f;
    outcome.result.key = 3;
    outcome.result.lufsIntegrated = -9.5f;
    const auto start = Clock::now();
    for (const int id : ids)
        access.analysisResult (id, outcome);
    f.analysisTotal = msSince (start);

    main.refreshList();
    const double before = heapMegabytes();
    for (int i = 0; i < undoSteps; ++i)
    {
        main.pushUndo();
        main.applyField (sx::Title, "Paso " + juce::String (i));
    }
    f.undoOneTrackMb = heapMegabytes() - before;
    f.undoOneTrack = medianMs (undoSteps, nothing, [&] (int) { main.undo(); });
    main.refreshList();
    const double beforeWhole = heapMegabytes();
    for (int i = 0; i < undoSteps; ++i)
        main.setField (sx::Copyright, juce::String::fromUTF8 ("℗ ") + juce::String (2000 + i)); // every marked track
    f.undoWholeListMb = heapMegabytes() - beforeWhole;
    f.undoWholeList = medianMs (undoSteps, nothing, [&] (int) { main.undo(); });
    return f;
}

void printRow (const char* name, double small, double large, const char* unit = "ms")
{
    std::printf ("  %-26s %9.3f %s %10.3f %s %8.1fx\n", name, small, unit, large, unit, large / small);
}

int run (const juce::File&)
{
    const auto s = measure (smallList);
    const auto l = measure (largeList);
    std::printf ("median ms per call on the message thread, %d and %d tracks, and their ratio (goal: at most 16 ms "
                 "and 3x)\n",
                 smallList, largeList);
    printRow ("refreshList", s.refreshList, l.refreshList);
    printRow ("selectRow", s.selectRow, l.selectRow);
    printRow ("pushUndo", s.pushUndo, l.pushUndo);
    printRow ("refreshButtons", s.refreshButtons, l.refreshButtons);
    printRow ("search keystroke, a title", s.keystroke, l.keystroke);
    printRow ("search keystroke, broad", s.broadKeystroke, l.broadKeystroke);
    printRow ("undo, a one-track step", s.undoOneTrack, l.undoOneTrack);
    printRow ("undo, a whole-list step", s.undoWholeList, l.undoWholeList);
    std::printf ("analysis results, message-thread time (goal: linear, the same per result)\n");
    printRow ("all results, total", s.analysisTotal, l.analysisTotal);
    printRow ("per result", s.analysisTotal / smallList, l.analysisTotal / largeList);
    std::printf ("heap held by the list, and by %d undo steps beyond it (goal: at most 20 MB at %d tracks)\n",
                 undoSteps, largeList);
    printRow ("the list itself", s.listMb, l.listMb, "MB");
    printRow ("one-track edits", s.undoOneTrackMb, l.undoOneTrackMb, "MB");
    printRow ("edits of every track", s.undoWholeListMb, l.undoWholeListMb, "MB");
    return 0;
}

} // namespace

int main()
{
    return sxbench::runWithThrowawayHome (run);
}
