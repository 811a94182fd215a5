#include "ui/main/Main.h"

#include "ui/jobs/AnalysisJob.h"
#include "ui/jobs/PostResult.h"

namespace sx::ui
{

void Main::analyseTargets()
{
    const auto targets = getTargetTracks();
    if (targets.empty())
    {
        showStatus ("Primero agrega tus masters");
        return;
    }

    pushUndo(); // one undo brings back the BPM and key fields emptied here
    for (auto* track : targets)
    {
        // Emptied so the result fills them again; a track already queued is simply queued once more.
        track->data.sheet.fields[Bpm] = {};
        track->data.sheet.fields[InitialKey] = {};
        trackChanged (*track);
        queueAnalysis (*track);
    }
    showStatus ("Analizando " + juce::String ((int)targets.size()) + juce::String::fromUTF8 (" tema(s)…"));
    table.repaint();
}

void Main::queueAnalysis (Track& track)
{
    track.data.analysis.analysing = true;
    ++pendingAnalyses;

    worker.addJob (
        [safe = juce::Component::SafePointer<Main> (this), id = track.id, path = track.data.path,
         formats = &formatManager, thread = &worker]
        {
            auto outcome = analysisJob (*formats, path, [thread] { return thread->threadShouldExit(); });
            postResult (safe, [id, outcome] (Main& main) { main.onAnalysisResult (id, outcome); });
        });
}

void Main::onAnalysisResult (int trackId, const AnalysisOutcome& outcome)
{
    --pendingAnalyses;
    auto* track = findTrack (trackId);
    if (track == nullptr)
        return; // removed while it was analysed

    auto& analysis = track->data.analysis;
    analysis = outcome.result;
    analysis.analysing = false;
    analysis.ok = outcome.ok;
    // No undo step: the fill belongs to the analysis, and the snapshot before it already covers this track.
    if (fillFromAnalysis (track->data.sheet, analysis))
        trackChanged (*track);
    if (!outcome.ok && outcome.error.isNotEmpty())
        showStatus (juce::File (track->data.path).getFileName() + ": " + outcome.error);

    table.repaint();
    if (track == getCurrentTrack())
        refreshInspector();
    refreshHeaderAndFooter();
}

} // namespace sx::ui
