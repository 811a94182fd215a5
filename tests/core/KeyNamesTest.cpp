/*
 * Pins down the names sx::keyName gives keys 0 to 23, major first and minor from 12, and the key
 * text sx::keyTextForFileName makes from free text.
 */
#include "sheet/KeyNames.h"

#include <gtest/gtest.h>

namespace
{

TEST (KeyNames, AllTwentyFourNames)
{
    const char* const expected[24] = {"C",  "Db",  "D",  "Eb",  "E",  "F",  "F#",  "G",  "Ab",  "A",  "Bb",  "B",
                                      "Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m", "Am", "Bbm", "Bm"};
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ (sx::keyName (k), juce::String (expected[k])) << k;
    EXPECT_EQ (sx::keyName (-1), juce::String());
}

TEST (KeyNames, TextForFileName)
{
    // The ending decides: m becomes min, a final min or maj stays, and other text gains maj, even
    // "A minor".
    const std::pair<const char*, const char*> cases[] = {
        {"Am", "A min"},    {"C#m", "C# min"},    {"Eb", "Eb maj"}, {"  F#m  ", "F# min"}, {"A minor", "A minor maj"},
        {"A min", "A min"}, {"F# MIN", "F# MIN"}, {"Dmaj", "Dmaj"}, {"AM", "AM maj"},      {"m", " min"},
        {"", ""},           {"   ", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (sx::keyTextForFileName (text), juce::String (expected)) << text;
}

} // namespace
