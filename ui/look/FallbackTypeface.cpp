/*
 * Combines one primary font and several fallbacks into a single typeface for JUCE. faceIndexFor
 * picks a face per character, forEachRun groups neighbours that share a face, and the width and
 * glyph methods pass each run to that face's own typeface and scale the result. Glyph numbers
 * carry the face in their upper part, so the outline and edge table methods can find the right
 * font later from the number alone. The faces are fixed at construction.
 */
#include "ui/look/FallbackTypeface.h"

namespace brin
{
FontFace FontFace::fromMemory (const void* data, size_t size)
{
    FontFace face;
    if (data == nullptr || size == 0)
        return face;
    // Bytes that fail the check leave file set but typeface null, which isValid reports as
    // unusable.
    face.file = std::make_shared<const TrueTypeFile> (data, size);
    // JUCE dereferences a null FreeType face when the bytes are not a font: only hand it checked files.
    if (face.file->isValid())
        face.typeface = juce::Typeface::createSystemTypefaceFor (data, size);
    return face;
}

FontFace FontFace::fromFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData (bytes))
        return {};
    return fromMemory (bytes.getData(), bytes.getSize());
}

FallbackTypeface::FallbackTypeface (FontFace primaryFace, std::vector<FontFace> fallbackFaces)
    : juce::Typeface (primaryFace.typeface != nullptr ? primaryFace.typeface->getName() : juce::String(),
                      primaryFace.typeface != nullptr ? primaryFace.typeface->getStyle() : juce::String())
    , primary (std::move (primaryFace))
{
    // The metric methods dereference the primary typeface unchecked, so a valid primary is a
    // precondition. Invalid fallbacks are merely skipped, and face indices count the kept ones.
    jassert (primary.isValid());
    const float primaryEm = primary.file != nullptr ? primary.file->getEmInHeightUnits() : 1.0f;

    // With a primary em of 0.7 and a fallback em of 0.8 the scale is 0.875, so both draw with an
    // em of 0.7 at the same font height.
    for (auto& face : fallbackFaces)
        if (face.isValid())
            fallbacks.push_back ({face, primaryEm / face.file->getEmInHeightUnits()});

    // Looked up once here, so faceIndexFor answers for the first 256 characters with an array
    // read.
    for (int c = 0; c < 256; ++c)
        latin1InPrimary[c] = primary.file != nullptr && primary.file->hasGlyphFor ((juce::juce_wchar)c);
}

int FallbackTypeface::faceIndexFor (juce::juce_wchar c) const noexcept
{
    if (c >= 0 && c < 256 ? latin1InPrimary[c] : (primary.file != nullptr && primary.file->hasGlyphFor (c)))
        return -1;
    for (size_t i = 0; i < fallbacks.size(); ++i)
        if (fallbacks[i].face.file->hasGlyphFor (c))
            return (int)i;
    return -1; // nobody has it: the primary's .notdef box
}

bool FallbackTypeface::hasGlyphFor (juce::juce_wchar c) const noexcept
{
    // faceIndexFor returns -1 both for "the primary has it" and for "nobody has it", so the
    // primary is asked again to tell them apart.
    return faceIndexFor (c) >= 0 || (primary.file != nullptr && primary.file->hasGlyphFor (c));
}

juce::Typeface::Ptr FallbackTypeface::getFaceTypeface (int faceIndex) const
{
    if (faceIndex < 0)
        return primary.typeface;
    return faceIndex < (int)fallbacks.size() ? fallbacks[(size_t)faceIndex].face.typeface : nullptr;
}

// Calls fn once per longest stretch of characters with the same face, in text order. Five
// characters with faces -1, -1, 0, 0, -1 give three calls. Empty text gives none.
template <typename RunFn> void FallbackTypeface::forEachRun (const juce::String& text, RunFn&& fn) const
{
    auto runStart = text.getCharPointer();
    auto p = runStart;
    int runFace = p.isEmpty() ? -1 : faceIndexFor (*p);

    while (!p.isEmpty())
    {
        auto next = p;
        const int face = faceIndexFor (next.getAndAdvance());
        if (face != runFace)
        {
            // The run ends before p, as the character at p is the first one of the new face.
            fn (runFace, juce::String (runStart, p));
            runStart = p;
            runFace = face;
        }
        p = next;
    }

    // The loop emits a run only when the face changes, so the last one is still pending here.
    if (p != runStart)
        fn (runFace, juce::String (runStart, p));
}

float FallbackTypeface::getAscent() const
{
    return primary.typeface->getAscent();
}
float FallbackTypeface::getDescent() const
{
    return primary.typeface->getDescent();
}
float FallbackTypeface::getHeightToPointsFactor() const
{
    return primary.typeface->getHeightToPointsFactor();
}
bool FallbackTypeface::isHinted() const
{
    return primary.typeface->isHinted();
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;
    forEachRun (text,
                [&] (int face, const juce::String& run)
                {
                    if (face < 0)
                        width += primary.typeface->getStringWidth (run);
                    else
                        width +=
                            fallbacks[(size_t)face].face.typeface->getStringWidth (run) * fallbacks[(size_t)face].scale;
                });
    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                          juce::Array<float>& xOffsets)
{
    // One more offset than glyphs: entry i is the left edge of glyph i and the last entry is the
    // total width. This is also why the loop below reads runOffsets from i + 1 and skips each
    // run's own leading zero.
    xOffsets.add (0.0f);
    float x = 0.0f;

    forEachRun (text,
                [&] (int face, const juce::String& run)
                {
                    juce::Array<int> runGlyphs;
                    juce::Array<float> runOffsets;
                    const float scale = face < 0 ? 1.0f : fallbacks[(size_t)face].scale;
                    // Face -1 adds nothing. Glyph 37 of fallback 1 becomes 2 * glyphBlock + 37,
                    // which getOutlineForGlyph splits back into face 1 and glyph 37.
                    const int glyphOffset = (face + 1) * glyphBlock;
                    getFaceTypeface (face)->getGlyphPositions (run, runGlyphs, runOffsets);

                    for (int i = 0; i < runGlyphs.size(); ++i)
                    {
                        glyphs.add (runGlyphs.getUnchecked (i) + glyphOffset);
                        xOffsets.add (x + runOffsets[i + 1] * scale);
                    }
                    x += runOffsets.getLast() * scale;
                });
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const int face = glyphNumber / glyphBlock - 1;
    if (face < 0)
        return primary.typeface->getOutlineForGlyph (glyphNumber, path);
    if (face >= (int)fallbacks.size())
        return false;

    const auto& fallback = fallbacks[(size_t)face];
    if (!fallback.face.typeface->getOutlineForGlyph (glyphNumber % glyphBlock, path))
        return false;
    // The same scale as for the widths, so shapes and advances stay in step.
    path.applyTransform (juce::AffineTransform::scale (fallback.scale));
    return true;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    // Numbers below the first block belong to the primary, which rasterises them itself. Fallback
    // glyphs are built from the scaled outline instead, since their own typeface knows nothing of
    // the scale.
    if (glyphNumber < glyphBlock)
        return primary.typeface->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);

    juce::Path path;
    // A glyph with no shape, such as a space, has nothing to fill and gives null.
    if (!getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;
    return new juce::EdgeTable (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                path, transform);
}
} // namespace brin
