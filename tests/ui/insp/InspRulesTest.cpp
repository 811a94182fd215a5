/*
 * Checks what the inspector shows for a field, a cover and the player caption, on tracks built in
 * memory with no view. Each test walks a table of cases: a row gives the input and the expected
 * result, and the loop calls the function and compares. The field and cover tables hold pointers
 * to local tracks, so those tracks are built before the table and live as long as it does.
 */
#include "ui/insp/InspRules.h"

#include <gtest/gtest.h>

namespace
{

// The cover length comes from strlen, so the bytes can't contain a zero. Without bytes the type
// stays empty too, which makes two tracks without a cover equal.
sx::Track track (const char* artist, const char* coverBytes = "")
{
    sx::Track t;
    t.data.sheet.fields[sx::Artist] = artist;
    t.data.sheet.cover.data = juce::MemoryBlock (coverBytes, strlen (coverBytes));
    t.data.sheet.cover.mimeType = strlen (coverBytes) > 0 ? "image/png" : "";
    return t;
}

TEST (InspRules, RowValueForOneAndSeveralTargets)
{
    auto ana = track ("Ana"), ana2 = track ("Ana"), bea = track ("Bea"), lower = track ("ana");
    const struct
    {
        bool applyToAll;
        std::vector<sx::Track*> targets;
        // May be null, or a track that is not among the targets, as in the second case.
        sx::Track* current;
        const char* text;
        bool differs;
    } cases[] = {
        {true, {&ana, &bea}, &ana, "", true},        // differing targets: "(varios)"
        {true, {&ana, &ana2}, &bea, "Ana", false},   // a common value wins over the current track
        {true, {&ana, &lower}, nullptr, "", true},   // case counts
        {true, {&bea}, &bea, "Bea", false},          // one target
        {true, {}, nullptr, "", false},              // nothing marked or selected
        {false, {&ana, &bea}, &bea, "Bea", false},   // the box clear: the current track alone
        {false, {&ana, &bea}, nullptr, "", false},   // ... or nothing without a selection
        {false, {&ana, &lower}, &ana, "Ana", false}, // never "(varios)"
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto shown = sx::ui::shownFieldValue (sx::Artist, c.applyToAll, c.targets, c.current);
        EXPECT_EQ (shown.text, juce::String (c.text)) << i;
        EXPECT_EQ (shown.differs, c.differs) << i;
    }
}

TEST (InspRules, CoverForOneAndSeveralTargets)
{
    auto a = track ("", "AAAA"), a2 = track ("", "AAAA"), b = track ("", "BBBB"), longer = track ("", "AAAAA"),
         none = track (""), none2 = track ("");
    // The same bytes as a under another type: the pair a and jpeg must count as different.
    auto jpeg = track ("", "AAAA");
    jpeg.data.sheet.cover.mimeType = "image/jpeg";
    const struct
    {
        std::vector<sx::Track*> targets;
        sx::Track* current;
        // Owner of the expected cover: with differing covers the current track if there is one,
        // otherwise the first target. Without targets it is null, even with a current track.
        sx::Track* shown;
        bool differs;
    } cases[] = {
        {{&a, &a2}, nullptr, &a, false},         {{&a, &b}, &b, &b, true},         {{&a, &b}, nullptr, &a, true},
        {{&a, &longer}, &longer, &longer, true}, {{&a, &jpeg}, nullptr, &a, true}, {{&none, &none2}, &a, &none, false},
        {{&none, &a}, &none, &none, true},       {{}, &a, nullptr, false},
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto shown = sx::ui::shownCover (c.targets, c.current);
        // Compares addresses, not bytes, so for a and a2, whose covers are equal, the result must
        // still point into the first target.
        EXPECT_EQ (shown.cover, c.shown != nullptr ? &c.shown->data.sheet.cover : nullptr) << i;
        EXPECT_EQ (shown.differs, c.differs) << i;
    }
}

TEST (InspRules, PlayerCaption)
{
    // An empty title falls back to the file name up to its last dot: "01 Intro.final.wav" gives
    // "01 Intro.final", ".wav" stays whole, and the dot in the folder "/m.d" does not count. The
    // length reads as minutes and seconds, 205 = 3 * 60 + 25, so 03:25. A length, bit depth or
    // rate of zero is left out.
    const struct
    {
        const char* title;
        const char* path;
        const char* artist;
        double length;
        const char* format;
        int bits;
        double rate;
        const char* expectedTitle;
        const char* expectedSubtitle;
    } cases[] = {
        {"Luz", "/m/a.wav", "Ana", 205.0, "WAV", 24, 44100.0, "Luz", "Ana · 03:25 · WAV 24-bit 44.1 kHz"},
        {"", "/m/01 Intro.final.wav", "", 205.0, "MP3", 0, 48000.0, "01 Intro.final", "03:25 · MP3 48 kHz"},
        {"", "/m/.wav", "", 0.0, "WAV", 16, 96000.0, ".wav", " · WAV 16-bit 96 kHz"},
        {"", "/m.d/track", "Ana", 0.0, "FLAC", 0, 0.0, "track", "Ana · FLAC"},
        {"", "/m/x.", "", 61.4, "AIFF", 24, 88200.0, "x", "01:01 · AIFF 24-bit 88.2 kHz"},
    };
    for (const auto& c : cases)
    {
        sx::TrackData data;
        data.path = c.path;
        data.sheet.fields[sx::Title] = c.title;
        data.sheet.fields[sx::Artist] = c.artist;
        data.info.lengthSeconds = c.length;
        data.info.format = c.format;
        data.info.bitsPerSample = c.bits;
        data.info.sampleRate = c.rate;
        EXPECT_EQ (sx::ui::playerTitle (data), juce::String (c.expectedTitle)) << c.path;
        EXPECT_EQ (sx::ui::playerSubtitle (data), juce::String::fromUTF8 (c.expectedSubtitle)) << c.path;
    }
}

} // namespace
