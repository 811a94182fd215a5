/*
 * Checks the texts and colours shown for a cover image and for the four analysis boxes. Tables of
 * inputs are compared with literal Spanish texts, which go through juce::String::fromUTF8 because
 * they hold non-ASCII characters. The analysis tests build their input with one helper and then
 * switch its ok and analysing flags, because those decide whether numbers, an ellipsis or a dash
 * appear.
 */
#include "ui/insp/Readouts.h"

#include <gtest/gtest.h>

namespace
{

using sx::ui::ColouredText;

const juce::Colour good (0xff3fb27f), caution (0xffd6b44a), bad (0xffe5484d), white (0xfff0f0f5);

// The rows sit on both sides of the limits: 3000 passes and 2999 is cautioned, 1400 is cautioned
// and 1399 is bad. A single pixel of difference (1000 x 1001) already counts as not square, and
// that row expects the shape message although both sides are under 1400.
TEST (Readouts, CoverSizeCheck)
{
    const struct
    {
        int width, height;
        const char* text;
        juce::Colour colour;
    } cases[] = {
        {3000, 3000, "✓ Lista para distribuidoras", good},
        {4000, 4000, "✓ Lista para distribuidoras", good},
        {2999, 2999, "✓ Bien · distribuidoras piden 3000", caution},
        {1400, 1400, "✓ Bien · distribuidoras piden 3000", caution},
        {1399, 1399, "⚠ Pequeña para distribuidoras", bad},
        {0, 0, "⚠ Pequeña para distribuidoras", bad}, // does not decode
        {3000, 2000, "⚠ No es cuadrada: usa Recortar", caution},
        {1000, 1001, "⚠ No es cuadrada: usa Recortar", caution},
    };
    for (const auto& c : cases)
    {
        const auto check = sx::ui::coverSizeCheck (c.width, c.height);
        EXPECT_EQ (check.text, juce::String::fromUTF8 (c.text)) << c.width << "x" << c.height;
        EXPECT_EQ (check.colour, c.colour) << c.width << "x" << c.height;
    }
}

TEST (Readouts, CoverLine)
{
    EXPECT_EQ (sx::ui::coverLine (3000, 3000, "image/jpeg", 2048),
               juce::String::fromUTF8 ("3000 × 3000 px · JPG · 2 KB"));
    // Kilobytes are cut, not rounded: 1023 / 1024 gives 0 and 5000 / 1024 = 4.88 gives 4. An empty
    // MIME type reads as JPG.
    EXPECT_EQ (sx::ui::coverLine (800, 600, "image/png", 1023), juce::String::fromUTF8 ("800 × 600 px · PNG · 0 KB"));
    EXPECT_EQ (sx::ui::coverLine (0, 0, "", 5000), juce::String::fromUTF8 ("0 × 0 px · JPG · 4 KB"));
}

sx::AnalysisResult analysed (float bpm, int key, float lufs, float peak)
{
    sx::AnalysisResult r;
    r.ok = true;
    r.bpm = bpm;
    r.key = key;
    r.lufsIntegrated = lufs;
    r.truePeakDb = peak;
    return r;
}

TEST (Readouts, Values)
{
    const auto dash = juce::String::fromUTF8 ("—");
    // This result has ok set and holds real numbers, yet its row expects ellipses: analysing wins
    // over the values.
    auto running = analysed (120.0f, 9, -14.0f, -0.5f);
    running.analysing = true;
    auto failed = analysed (120.0f, 9, -14.0f, -0.5f);
    failed.ok = false;
    // The halves 120.5 and 121.5 go to 120 and 122, the even neighbour. The -90 floor is tested on
    // the raw value: -90.0 shows a dash, while -89.96 passes and is then rounded to "-90.0".
    const auto plain = analysed (120.5f, 21, -9.04f, -3.26f); // 21: A minor
    const auto even = analysed (121.5f, 3, -90.0f, -90.0f);   // 3: Eb major
    const auto noKey = analysed (0.0f, -1, -89.96f, 0.3f);

    const struct
    {
        const sx::AnalysisResult* analysis;
        const char* values[4];
    } cases[] = {
        {nullptr, {"—", "—", "—", "—"}},      {&running, {"…", "…", "…", "…"}},
        {&failed, {"—", "—", "—", "—"}},      {&plain, {"120", "A min", "-9.0", "-3.3"}},
        {&even, {"122", "Eb maj", "—", "—"}}, {&noKey, {"—", "—", "-90.0", "0.3"}},
    };
    for (size_t i = 0; i < std::size (cases); ++i)
        for (int box = 0; box < 4; ++box)
            EXPECT_EQ (sx::ui::readoutValue (box, cases[i].analysis).text,
                       juce::String::fromUTF8 (cases[i].values[box]))
                << i << " box " << box;
    EXPECT_EQ (dash, sx::ui::readoutValue (1, &noKey).text);
    const char* captions[] = {"BPM", "TONO", "LUFS-I", "TRUE PEAK"};
    for (int box = 0; box < 4; ++box)
        EXPECT_EQ (sx::ui::readoutCaption (box), captions[box]);
}

// Limits apply to the unrounded peak: above 0 is red, from 0 down to just above -1 is amber, and
// exactly -1.0 is quiet. So -0.999 still warns, although one decimal would print it as -1.0.
TEST (Readouts, TruePeakThresholds)
{
    const auto redWarning = juce::String::fromUTF8 (
        "⚠ El true peak pasa de 0 dB: el MP3 puede saturar. Baja el techo del limitador a -1 dB.");
    const juce::String amberWarning ("True peak alto: para MP3 lo ideal es -1 dBTP o menos.");
    const struct
    {
        float peak;
        juce::Colour value;
        juce::String warning;
        juce::Colour warningColour;
    } cases[] = {
        {0.3f, bad, redWarning, bad},
        {0.0f, caution, amberWarning, caution},
        {-0.4f, caution, amberWarning, caution},
        {-0.999f, caution, amberWarning, caution},
        {-1.0f, white, {}, {}},
        {-6.0f, white, {}, {}},
    };
    for (const auto& c : cases)
    {
        auto result = analysed (100.0f, 0, -10.0f, c.peak);
        EXPECT_EQ (sx::ui::readoutValue (3, &result).colour, c.value) << c.peak;
        auto warning = sx::ui::truePeakWarning (&result);
        EXPECT_EQ (warning.text, c.warning) << c.peak;
        // Rows without a warning carry a default colour that means nothing, so it is not compared.
        if (c.warning.isNotEmpty())
            EXPECT_EQ (warning.colour, c.warningColour) << c.peak;

        // A new analysis running keeps the warning of the last result; a failed one shows none.
        result.analysing = true;
        EXPECT_EQ (sx::ui::truePeakWarning (&result).text, c.warning) << c.peak;
        // analysing is still true here, so it is ok alone that hides the warning.
        result.ok = false;
        EXPECT_EQ (sx::ui::truePeakWarning (&result).text, "") << c.peak;
    }
    EXPECT_EQ (sx::ui::truePeakWarning (nullptr).text, "");
}

} // namespace
