/*
 * Checks the in-memory tag sheet and two text helpers without touching the disk. The equality and
 * copy tests build sheets with sheetWithCover and alter one part at a time; the helper tests run
 * tables of inputs and expected text.
 */
#include "sheet/TagSheet.h"

#include <gtest/gtest.h>

namespace
{

// The bytes are zeroed, so two sheets made with the same arguments compare equal.
sx::TagSheet sheetWithCover (const char* mime, size_t bytes)
{
    sx::TagSheet s;
    s.cover.mimeType = mime;
    s.cover.data.setSize (bytes, true);
    return s;
}

// Letter case, a trailing space, the total, the MIME type and the cover size each make a
// difference.
TEST (TagSheet, EqualityComparesEveryPartExactly)
{
    EXPECT_EQ (sx::TagSheet(), sx::TagSheet());

    sx::TagSheet a, b;
    a.fields[sx::Title] = "Love";
    b.fields[sx::Title] = "love";
    EXPECT_NE (a, b);
    b.fields[sx::Title] = "Love ";
    EXPECT_NE (a, b);
    b.fields[sx::Title] = "Love";
    EXPECT_EQ (a, b);

    b.trackTotal = 12;
    EXPECT_NE (a, b);

    EXPECT_NE (sheetWithCover ("image/png", 10), sheetWithCover ("image/jpeg", 10));
    EXPECT_NE (sheetWithCover ("image/png", 10), sheetWithCover ("image/png", 11));
    EXPECT_EQ (sheetWithCover ("image/png", 10), sheetWithCover ("image/png", 10));

    auto c = sheetWithCover ("image/png", 10);
    auto d = c;
    // Changes the last of the ten bytes, so a comparison that stops early would miss it.
    static_cast<char*> (d.cover.data.getData())[9] = 1;
    EXPECT_NE (c, d);
}

// Changing a copy's cover or text must not reach the sheet it came from.
TEST (TagSheet, CopiesAreIndependent)
{
    auto a = sheetWithCover ("image/png", 4);
    a.fields[sx::Artist] = "Ana";
    auto b = a;
    static_cast<char*> (b.cover.data.getData())[0] = 7;
    b.fields[sx::Artist] = "Luz";
    EXPECT_EQ (static_cast<const char*> (a.cover.data.getData())[0], 0);
    EXPECT_EQ (a.fields[sx::Artist], "Ana");
}

// The extension decides, in any letter case. A dot in a folder name does not count, and unknown
// extensions give empty text.
TEST (TagSheet, FormatNameForPath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/music/Song.WAV", "WAV"},
        {"/music/Song.wave", "WAV"},
        {"/music/Song.mp3", "MP3"},
        {"/music/Song.Flac", "FLAC"},
        {"/music/Song.m4a", "M4A"},
        {"/music/Song.mp4", "M4A"},
        {"/music/Song.aac", "M4A"},
        {"/music/Song.aif", "AIFF"},
        {"/music/Song.AIFF", "AIFF"},
        {"/music/Song", ""},
        {"/music/Music.old/Song", ""},
        {"/music/Song.ogg", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ (sx::formatNameForPath (path), juce::String (expected)) << path;
}

// Rounds to whole seconds before splitting: 59.5 becomes 60 and shows as "01:00". Minutes run past
// 59 without hours.
TEST (TagSheet, FormatMinutesSecondsRoundsHalvesAway)
{
    const std::pair<double, const char*> cases[] = {
        {0.0, "00:00"},  {0.49, "00:00"}, {0.5, "00:01"},    {2.5, "00:03"},
        {59.5, "01:00"}, {61.0, "01:01"}, {3599.4, "59:59"}, {6000.0, "100:00"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ (sx::formatMinutesSeconds (seconds), juce::String (expected)) << seconds;
}

} // namespace
