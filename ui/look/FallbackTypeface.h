#pragma once

#include "ui/look/TrueTypeFile.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace brin
{
// A font file turned into a typeface, with the coverage read from the same bytes.
struct FontFace
{
    juce::Typeface::Ptr typeface;
    std::shared_ptr<const TrueTypeFile> file;

    static FontFace fromMemory (const void* data, size_t size);
    static FontFace fromFile (const juce::File& file);
    bool isValid() const noexcept { return typeface != nullptr && file != nullptr && file->isValid(); }
};

// A typeface that draws every character with its primary face when that face has a glyph for it, and
// otherwise with the first fallback face that has one (scaled to the primary's em). JUCE 7 on Linux
// would draw the primary's empty .notdef box instead. Name, style and metrics are the primary's.
class FallbackTypeface final : public juce::Typeface
{
public:
    FallbackTypeface (FontFace primary, std::vector<FontFace> fallbacks);

    // Which face draws c: -1 the primary, else an index into the fallbacks.
    int faceIndexFor (juce::juce_wchar c) const noexcept;
    juce::Typeface::Ptr getFaceTypeface (int faceIndex) const;
    int getNumFallbacks() const noexcept { return (int)fallbacks.size(); }

    // True when some face (primary or fallback) has a real glyph for c.
    bool hasGlyphFor (juce::juce_wchar c) const noexcept;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;
    bool isHinted() const override;

private:
    struct Fallback
    {
        FontFace face;
        float scale; // fallback height units -> primary height units, matching the em
    };

    // Glyph numbers of fallback k are offset by (k + 1) * glyphBlock, above every Unicode code point.
    static constexpr int glyphBlock = 0x200000;

    template <typename RunFn> void forEachRun (const juce::String& text, RunFn&& fn) const;

    FontFace primary;
    std::vector<Fallback> fallbacks;
    bool latin1InPrimary[256]{};
};
} // namespace brin
