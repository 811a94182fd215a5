/*
 * Checks the analysis helpers without a window: how a tempo becomes text, how a result fills a tag
 * sheet, and what the job returns for a file it can't read.
 */
#include "ui/jobs/AnalysisJob.h"

#include <gtest/gtest.h>

namespace
{

// The .5 values are exact in a float, so they are true ties: 120.5 goes down to 120 and 121.5 up
// to 122, both even. The neighbours 119.49 and 127.51 round the usual way.
TEST (AnalysisJob, BpmRoundsHalvesToTheEvenNeighbour)
{
    const struct
    {
        float bpm;
        const char* text;
    } cases[] = {{120.5f, "120"}, {121.5f, "122"}, {119.49f, "119"}, {127.51f, "128"}, {89.0f, "89"}, {0.5f, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ (sx::ui::bpmText (c.bpm), juce::String (c.text)) << c.bpm;
}

// Key 0 is a real key and -1 means none, so a test for "no key" must not treat 0 as empty. A tempo
// of 0 means none was found. In the failed row the figures look usable, but ok is false and they
// must be ignored.
TEST (AnalysisJob, OnlyEmptyFieldsAreFilledFromASuccessfulResult)
{
    const struct
    {
        const char* name;
        bool ok;
        float bpm;
        int key;
        const char* bpmBefore;
        const char* keyBefore;
        const char* bpmAfter;
        const char* keyAfter;
    } cases[] = {
        {"both filled", true, 120.5f, 21, "", "", "120", "Am"},
        {"values already there stay", true, 128.0f, 0, "95", "F#m", "95", "F#m"},
        {"no tempo, no key", true, 0.0f, -1, "", "", "", ""},
        {"failed analysis", false, 120.0f, 0, "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        sx::TagSheet sheet;
        sheet.fields[sx::Bpm] = c.bpmBefore;
        sheet.fields[sx::InitialKey] = c.keyBefore;
        sx::AnalysisResult result;
        result.ok = c.ok;
        result.bpm = c.bpm;
        result.key = c.key;
        const bool changed = sx::ui::fillFromAnalysis (sheet, result);
        EXPECT_EQ (sheet.fields[sx::Bpm], juce::String (c.bpmAfter)) << c.name;
        EXPECT_EQ (sheet.fields[sx::InitialKey], juce::String (c.keyAfter)) << c.name;
        // The return value is derived from the table: true if either field differs from before. In
        // the second row both were already filled, so it must be false.
        EXPECT_EQ (changed, juce::String (c.bpmAfter) != c.bpmBefore || juce::String (c.keyAfter) != c.keyBefore)
            << c.name;
    }
}

TEST (AnalysisJob, AnUnreadableFileGivesAFailedResultWithDefaults)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto outcome = sx::ui::analysisJob (formats, "/nada/no-existe.wav", {});
    EXPECT_FALSE (outcome.ok);
    EXPECT_FALSE (outcome.result.ok);
    EXPECT_EQ (outcome.result.bpm, 0.0f);
    // These defaults mark a missing value: -1 for no key, -100 for no loudness.
    EXPECT_EQ (outcome.result.key, -1);
    EXPECT_EQ (outcome.result.lufsIntegrated, -100.0f);
    // A file that can't be opened fails without a text, so callers can't rely on the error string
    // to detect failure; ok tells them.
    EXPECT_EQ (outcome.error, "");
}

} // namespace
