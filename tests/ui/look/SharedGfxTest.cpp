/*
 * Checks that text drawn through the shared graphics object comes out in Poppins at the right
 * weight, and that characters Poppins lacks are borrowed from other faces. The tests work upwards
 * from raw font bytes, through coverage lookup per character, to measured and rendered text. They
 * all use one process-wide instance, which the last test deletes and lets the next call rebuild.
 * Checks that need borrowed glyphs run only where DejaVu Sans is installed.
 */
#include "ui/look/SharedGfx.h"
#include "support/ImageCompare.h"
#include "ui/look/FallbackTypeface.h"
#include "ui/look/TrueTypeFile.h"

#include "SondrixData.h"

#include <gtest/gtest.h>

namespace
{

// Gives null when the font uses another typeface class, so callers assert on the result first. The
// pointer owns nothing, and callers pass a temporary font, so the typeface must be held elsewhere
// for as long as they use it.
brin::FallbackTypeface* fallbackOf (const juce::Font& font)
{
    return dynamic_cast<brin::FallbackTypeface*> (font.getTypefacePtr().get());
}

// Looks at this one path only; a copy of the font installed elsewhere counts as missing, and the
// tests that depend on it are skipped.
bool dejaVuInstalled()
{
    return juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").existsAsFile();
}

// Every character outside Latin-1 that the application's texts use, plus the Latin-1 ones they rely on.
const char* const systemSymbols = u8"✓…⟳▾℗→↶⇢⇣⌕☑♪⚙⚠✕—×·©−′≤≥≠•áéíóúñÁÉÍÓÚÑ¿¡";

TEST (SharedGfx, WeightsPickTheThreePoppinsFaces)
{
    // Weights outside 0 to 2 take the nearest face: -1 gives Regular and 5 gives Bold.
    const std::pair<int, const char*> cases[] = {
        {-1, "Regular"}, {0, "Regular"}, {1, "Medium"}, {2, "Bold"}, {5, "Bold"}};
    for (const auto& [weight, style] : cases)
    {
        const auto font = brin::SharedGfx::font (12.5f, weight);
        EXPECT_EQ (font.getTypefaceName(), "Poppins") << weight;
        EXPECT_EQ (font.getTypefaceStyle(), style) << weight;
        EXPECT_FLOAT_EQ (font.getHeight(), 12.5f) << weight;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f) << weight;
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f) << weight;
    }
    // Compares pointers, not names: a font must share the one loaded typeface instead of carrying
    // an equal copy.
    EXPECT_EQ (brin::SharedGfx::font (10.0f, 1).getTypefacePtr(), brin::SharedGfx::getMediumTypeface());
    EXPECT_EQ (brin::SharedGfx::getInstance(), brin::SharedGfx::getInstance());
}

TEST (SharedGfx, DrawTextSetsLetterSpacingOnlyWhenAsked)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);

    brin::SharedGfx::drawText (g, "TEMA", {0, 0, 200, 40}, 10.5f, 1, juce::Colours::white,
                               juce::Justification::centredLeft, 1.2f);
    // JUCE keeps kerning as a proportion of the font height, so 1.2 px at height 10.5 becomes
    // about 0.114.
    EXPECT_FLOAT_EQ (g.getCurrentFont().getExtraKerningFactor(), 1.2f / 10.5f);
    EXPECT_EQ (g.getCurrentFont().getTypefaceStyle(), "Medium");

    // Reuses the same Graphics on purpose: spacing left over from the first call would show up
    // here.
    brin::SharedGfx::drawText (g, "TEMA", {0, 0, 200, 40}, 10.5f, 2, juce::Colours::white,
                               juce::Justification::centredLeft, 0.0f);
    EXPECT_FLOAT_EQ (g.getCurrentFont().getExtraKerningFactor(), 0.0f);
}

TEST (TrueTypeFile, ReadsPoppinsCoverageAndRejectsJunk)
{
    const brin::TrueTypeFile poppins (SondrixData::PoppinsRegular_ttf, (size_t)SondrixData::PoppinsRegular_ttfSize);
    ASSERT_TRUE (poppins.isValid());
    for (juce::juce_wchar c : {0x41, 0x7a, 0x30, 0x20, 0xe9, 0xf1, 0xb7, 0xd7, 0x2026, 0x2014})
        EXPECT_TRUE (poppins.hasGlyphFor (c)) << (int)c;
    // Symbols that must come from a fallback face, then a private-use code and the last Unicode
    // code point, which exercise the lookup beyond the 16-bit range.
    for (juce::juce_wchar c : {0x2713, 0x27f3, 0x26a0, 0x2715, 0x25be, 0xe000, 0x10ffff})
        EXPECT_FALSE (poppins.hasGlyphFor (c)) << (int)c;
    // 1000 / 1400 is about 0.714, so anything from 0.694 to 0.734 passes.
    EXPECT_NEAR (poppins.getEmInHeightUnits(), 1000.0f / 1400.0f, 0.02f);

    const char junk[] = "not a font at all, just some bytes";
    EXPECT_FALSE (brin::TrueTypeFile (junk, sizeof (junk)).isValid());
    // A TrueType file starts with a 12-byte header and 16 bytes per table entry, so 40 bytes end
    // inside the second entry.
    EXPECT_FALSE (brin::TrueTypeFile (SondrixData::PoppinsRegular_ttf, 40).isValid());
    EXPECT_FALSE (brin::TrueTypeFile (nullptr, 0).isValid());

    // A damaged font file on disk must never be read out of bounds: truncations and scrambled tables.
    for (size_t cut = 0; cut < (size_t)SondrixData::PoppinsRegular_ttfSize; cut += 997)
        brin::TrueTypeFile (SondrixData::PoppinsRegular_ttf, cut).hasGlyphFor ('A');
    // The block is not restored between rounds, so damage piles up over the 64 passes. The fixed
    // seed makes a failure repeatable. No result is checked: a bad read shows only as a crash or a
    // sanitizer report.
    juce::MemoryBlock scrambled (SondrixData::PoppinsRegular_ttf, (size_t)SondrixData::PoppinsRegular_ttfSize);
    juce::Random random (42);
    for (int i = 0; i < 64; ++i)
    {
        auto* bytes = static_cast<juce::uint8*> (scrambled.getData());
        // Covers up to 20 entries, bytes 12 to 331, and overwrites about one in eight, some 40
        // bytes a round. The header stays intact so that parsing gets as far as the damaged
        // offsets and lengths.
        for (size_t b = 12; b < 12 + 16 * 20 && b < scrambled.getSize(); ++b) // the table directory
            if (random.nextInt (8) == 0)
                bytes[b] = (juce::uint8)random.nextInt (256);
        brin::TrueTypeFile (scrambled.getData(), scrambled.getSize()).hasGlyphFor (0x2713);
    }
}

TEST (FallbackTypeface, PoppinsKeepsItsOwnCharactersAndLendsTheRest)
{
    for (int weight : {0, 1, 2})
    {
        // An index of -1 stands for Poppins itself; borrowed faces count from 0.
        auto* typeface = fallbackOf (brin::SharedGfx::font (13.0f, weight));
        ASSERT_NE (typeface, nullptr);
        for (juce::juce_wchar c : {0x41, 0xe1, 0xf1, 0xbf, 0xb7, 0xd7, 0xa9, 0x2026, 0x2014})
            EXPECT_EQ (typeface->faceIndexFor (c), -1) << weight << " " << (int)c;

        // Continues instead of skipping the test, so the Poppins checks above still run for the
        // remaining weights.
        if (!dejaVuInstalled())
            continue;
        for (juce::juce_wchar c : {0x2713, 0x27f3, 0x25be, 0x2117, 0x21b6, 0x21e2, 0x21e3, 0x26a0, 0x2715, 0x2699})
            EXPECT_GE (typeface->faceIndexFor (c), 0) << weight << " " << (int)c;
    }
}

TEST (FallbackTypeface, EverySymbolOfTheTextsHasAGlyph)
{
    if (!dejaVuInstalled())
        GTEST_SKIP() << "DejaVu Sans is not installed";

    const auto symbols = juce::String::fromUTF8 (systemSymbols);
    for (int weight : {0, 1, 2})
    {
        auto* typeface = fallbackOf (brin::SharedGfx::font (13.0f, weight));
        ASSERT_NE (typeface, nullptr);
        // The loop has no increment because getAndAdvance moves the pointer by one whole
        // character, however many bytes it takes.
        for (auto p = symbols.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            EXPECT_TRUE (typeface->hasGlyphFor (c)) << weight << " U+" << juce::String::toHexString ((int)c);
        }
    }
}

// Size, colour and position are fixed, so two results differ only by the glyphs drawn and can be
// compared pixel by pixel.
juce::Image render (const juce::String& text, int weight)
{
    juce::Image image (juce::Image::ARGB, 60, 40, true);
    juce::Graphics g (image);
    brin::SharedGfx::drawText (g, text, {0, 0, 60, 40}, 24.0f, weight, juce::Colours::white,
                               juce::Justification::centred, 0.0f);
    return image;
}

TEST (FallbackTypeface, BorrowedGlyphsAreDrawnNotBoxed)
{
    if (!dejaVuInstalled())
        GTEST_SKIP() << "DejaVu Sans is not installed";

    // U+E000 is in no face: it draws Poppins' empty box, which no borrowed glyph may look like.
    const auto box = render (juce::String::charToString (0xe000), 0);
    for (juce::juce_wchar c : {0x2713, 0x27f3, 0x26a0, 0x2315})
    {
        const auto glyph = render (juce::String::charToString (c), 0);
        EXPECT_FALSE (sxtest::samePixels (glyph, box)) << (int)c;
        // Differing from the box is not enough, since a glyph that draws nothing would differ too;
        // it must also leave some ink.
        EXPECT_FALSE (sxtest::samePixels (glyph, juce::Image (juce::Image::ARGB, 60, 40, true))) << (int)c;
    }
}

TEST (FallbackTypeface, MixedTextMeasuresAsTheSumOfItsRuns)
{
    const auto font = brin::SharedGfx::font (20.0f, 1);
    const auto tick = juce::String::fromUTF8 (u8"✓");
    const float mixed = font.getStringWidthFloat ("Lista " + tick + " ok");
    const float parts =
        font.getStringWidthFloat ("Lista ") + font.getStringWidthFloat (tick) + font.getStringWidthFloat (" ok");
    EXPECT_NEAR (mixed, parts, 0.5f);
    // A tick of zero width would still satisfy the sum above, so its own width is checked as well.
    EXPECT_GT (font.getStringWidthFloat (tick), 5.0f);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions ("A" + tick + "B", glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 3);
    // JUCE adds one offset past the last glyph, the end of the text, hence four offsets for three
    // glyphs.
    ASSERT_EQ (offsets.size(), 4);
    EXPECT_LT (offsets[0], offsets[1]);
    EXPECT_LT (offsets[1], offsets[2]);
    EXPECT_LT (offsets[2], offsets[3]);
}

TEST (FallbackTypeface, WithoutUsableFallbacksItIsPlainPoppins)
{
    const char junk[] = "not a font";
    auto poppins =
        brin::FontFace::fromMemory (SondrixData::PoppinsMedium_ttf, (size_t)SondrixData::PoppinsMedium_ttfSize);
    juce::Typeface::Ptr lone (
        new brin::FallbackTypeface (poppins, {brin::FontFace::fromMemory (junk, sizeof (junk)),
                                              brin::FontFace::fromFile (juce::File ("/nonexistent/DejaVuSans.ttf"))}));
    auto* typeface = dynamic_cast<brin::FallbackTypeface*> (lone.get());
    ASSERT_NE (typeface, nullptr);
    // Faces that failed to load are dropped on construction, so the count is 0 and not 2.
    EXPECT_EQ (typeface->getNumFallbacks(), 0);
    EXPECT_EQ (typeface->getName(), "Poppins");
    EXPECT_EQ (typeface->getStyle(), "Medium");
    // Also -1 although Poppins has no tick: the value means that no fallback supplies the
    // character, not that Poppins can draw it.
    EXPECT_EQ (typeface->faceIndexFor (0x2713), -1);

    const auto text = juce::String::fromUTF8 (u8"Lista ✓ ok");
    juce::Array<int> glyphs, plainGlyphs;
    juce::Array<float> offsets, plainOffsets;
    typeface->getGlyphPositions (text, glyphs, offsets);
    // The text contains a tick on purpose: even a missing character must give the same glyph and
    // offsets as bare Poppins.
    poppins.typeface->getGlyphPositions (text, plainGlyphs, plainOffsets);
    EXPECT_EQ (glyphs, plainGlyphs);
    EXPECT_EQ (offsets, plainOffsets);
    EXPECT_FLOAT_EQ (typeface->getAscent(), poppins.typeface->getAscent());
}

TEST (SharedGfx, DeletedInstanceIsRebuiltOnNextUse)
{
    auto oldMedium = brin::SharedGfx::getMediumTypeface();
    // The pointer to the deleted object is not compared with the new one, because the allocator
    // may reuse the address. The typefaces can be compared, as the old one is still alive when the
    // new one is made.
    delete brin::SharedGfx::getInstance();
    auto* rebuilt = brin::SharedGfx::getInstance();
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt, brin::SharedGfx::getInstance());
    EXPECT_NE (brin::SharedGfx::getMediumTypeface(), oldMedium);
    EXPECT_EQ (brin::SharedGfx::font (12.0f, 1).getTypefaceStyle(), "Medium");
    EXPECT_GT (oldMedium->getStringWidth ("abc"), 0.0f); // fonts made before stay usable
}

} // namespace
