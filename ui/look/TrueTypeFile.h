#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace brin
{
// The two facts about a TrueType file that font fallback needs: which characters it maps to a glyph
// (its cmap) and how large its em is against the line height that JUCE normalises glyphs to.
class TrueTypeFile final
{
public:
    TrueTypeFile (const void* data, size_t size);

    // False when the data is not a TrueType/OpenType file with a usable cmap.
    bool isValid() const noexcept { return valid; }

    bool hasGlyphFor (juce::juce_wchar c) const noexcept;

    // unitsPerEm / (ascender - descender): one em in JUCE's height-normalised glyph units.
    float getEmInHeightUnits() const noexcept { return emInHeightUnits; }

private:
    bool readCmap (const juce::uint8* base, size_t size, size_t tableOffset, size_t tableSize);
    void readFormat4 (const juce::uint8* table, size_t size);
    void readFormat12 (const juce::uint8* table, size_t size);
    void addRange (juce::uint32 first, juce::uint32 last);

    std::vector<std::pair<juce::uint32, juce::uint32>> ranges; // sorted, inclusive
    float emInHeightUnits = 1.0f;
    bool valid = false;
};
} // namespace brin
