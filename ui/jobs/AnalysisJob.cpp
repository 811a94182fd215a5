/*
 * Analyses one file on the worker, then, back on the message thread, writes the detected tempo and
 * key as text into sheet fields that are still empty.
 */
#include "ui/jobs/AnalysisJob.h"

#include "analysis/AnalyseFile.h"
#include "sheet/KeyNames.h"

namespace sx::ui
{

AnalysisOutcome analysisJob (juce::AudioFormatManager& formats, const juce::String& path,
                             std::function<bool()> shouldCancel)
{
    AnalysisOutcome outcome;
    outcome.ok = analyseFile (formats, juce::File (path), outcome.result, std::move (shouldCancel), {}, outcome.error);
    return outcome;
}

juce::String bpmText (float bpm)
{
    // roundToInt rounds in the FPU's default mode, which sends halves to the even neighbour.
    return juce::String (juce::roundToInt (bpm));
}

bool fillFromAnalysis (TagSheet& sheet, const AnalysisResult& result)
{
    // The result's own flag, not AnalysisOutcome::ok: Main::onAnalysisResult copies the outcome's
    // flag into it before calling here.
    if (!result.ok)
        return false;

    bool changed = false;
    auto& bpm = sheet.fields[Bpm];
    if (bpm.isEmpty() && result.bpm > 0.0f)
    {
        bpm = bpmText (result.bpm);
        changed = true;
    }
    auto& key = sheet.fields[InitialKey];
    // Key 0 is a real key and gets written, whereas a tempo of 0 does not; a negative key leaves
    // the field empty.
    if (key.isEmpty() && result.key >= 0)
    {
        key = keyName (result.key);
        changed = true;
    }
    return changed;
}

} // namespace sx::ui
