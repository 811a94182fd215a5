/*
 * Reads a font held in memory and keeps just its mapped character ranges and its em-to-line-height
 * ratio. The constructor locates the tables, computes the ratio, then has readCmap choose one
 * character map, which a format-specific reader turns into ranges through addRange. The ranges are
 * sorted at the end because hasGlyphFor searches them by bisection. Offsets and lengths come from
 * the file itself, so they are compared with the available size before being followed.
 */
#include "ui/look/TrueTypeFile.h"

#include <algorithm>

namespace brin
{
namespace
{
    // Font files store numbers high byte first: the bytes 0x01 0x02 give 258.
    juce::uint32 be16 (const juce::uint8* p)
    {
        return (juce::uint32) ((p[0] << 8) | p[1]);
    }
    juce::uint32 be32 (const juce::uint8* p)
    {
        // Each byte is widened before shifting; as a plain int, a first byte of 0x80 or more would
        // not fit after a shift by 24.
        return ((juce::uint32)p[0] << 24) | ((juce::uint32)p[1] << 16) | ((juce::uint32)p[2] << 8) | p[3];
    }
    int s16 (const juce::uint8* p)
    {
        // The cast to 16 bits restores the sign: 0xff38 is 65336 unsigned and becomes -200.
        return (int)(juce::int16)be16 (p);
    }

    // The offset counts from the start of the file. A length of 0 also stands for a table that was
    // not found.
    struct Table
    {
        size_t offset = 0, length = 0;
    };

    Table findTable (const juce::uint8* base, size_t size, const char* tag)
    {
        if (size < 12)
            return {};
        const auto numTables = be16 (base + 4);
        for (juce::uint32 i = 0; i < numTables; ++i)
        {
            // The directory has a 12-byte header followed by 16-byte records, so record 2 starts
            // at byte 44.
            const size_t record = 12 + (size_t)i * 16;
            if (record + 16 > size)
                break;
            if (std::equal (tag, tag + 4, reinterpret_cast<const char*> (base + record)))
            {
                const Table t{be32 (base + record + 8), be32 (base + record + 12)};
                // Subtracting avoids a sum that could wrap. With size 1000, offset 900 and length
                // 200, the test is 200 <= 100 and the table is rejected.
                if (t.offset <= size && t.length <= size - t.offset)
                    return t;
                return {};
            }
        }
        return {};
    }
} // namespace

// The data is needed only during construction, as no pointer to it is kept. Each early return
// leaves the object invalid.
TrueTypeFile::TrueTypeFile (const void* data, size_t size)
{
    const auto* base = static_cast<const juce::uint8*> (data);
    if (base == nullptr)
        return;

    const auto head = findTable (base, size, "head");
    const auto hhea = findTable (base, size, "hhea");
    const auto cmap = findTable (base, size, "cmap");
    // These minimum lengths cover the fixed fields read below, and they also reject the empty
    // result of a failed search.
    if (head.length < 54 || hhea.length < 36 || cmap.length < 4)
        return;

    const auto unitsPerEm = (float)be16 (base + head.offset + 18);
    // The descender is normally negative, so subtracting it adds its depth. Ascender 1050 and
    // descender -350 give 1400, and an em of 1000 then gives a ratio of about 0.714.
    const auto lineHeight = (float)(s16 (base + hhea.offset + 4) - s16 (base + hhea.offset + 6));
    if (unitsPerEm <= 0.0f || lineHeight <= 0.0f)
        return;
    emInHeightUnits = unitsPerEm / lineHeight;

    valid = readCmap (base, size, cmap.offset, cmap.length);
    std::sort (ranges.begin(), ranges.end());
}

bool TrueTypeFile::readCmap (const juce::uint8* base, size_t size, size_t tableOffset, size_t tableSize)
{
    const auto* cmap = base + tableOffset;
    const auto numSubtables = be16 (cmap + 2);

    // Prefer a full-Unicode subtable (format 12), else the BMP one (format 4).
    const juce::uint8* best = nullptr;
    size_t bestSize = 0;
    juce::uint32 bestFormat = 0;

    for (juce::uint32 i = 0; i < numSubtables; ++i)
    {
        const size_t record = 4 + (size_t)i * 8;
        if (record + 8 > tableSize)
            break;
        const auto platform = be16 (cmap + record);
        const auto encoding = be16 (cmap + record + 2);
        const auto offset = (size_t)be32 (cmap + record + 4);
        // Platform 0 is Unicode; on platform 3 (Windows), encoding 1 covers the BMP and 10 the
        // full range.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // The offset check must come first, since the subtraction for the available size below
        // would otherwise wrap.
        if (!unicode || offset + 4 > tableSize || tableOffset + offset > size)
            continue;

        const auto* sub = cmap + offset;
        const auto format = be16 (sub);
        const size_t available = tableSize - offset;
        // A format 12 subtable replaces a format 4 one found earlier, but not the reverse. Among
        // subtables of the same format, the last one wins.
        if (format == 12 && available >= 16)
        {
            best = sub;
            // The declared length is cut to what the table really holds, so the readers can rely
            // on it as their upper limit.
            bestSize = std::min ((size_t)be32 (sub + 4), available);
            bestFormat = 12;
        }
        else if (format == 4 && bestFormat != 12 && available >= 14)
        {
            best = sub;
            bestSize = std::min ((size_t)be16 (sub + 2), available);
            bestFormat = 4;
        }
    }

    if (bestFormat == 12)
        readFormat12 (best, bestSize);
    else if (bestFormat == 4)
        readFormat4 (best, bestSize);

    // A readable subtable that maps no character at all still makes the font invalid.
    return !ranges.empty();
}

// The format keeps parallel arrays with one 16-bit entry per segment, and 2 spare bytes after the
// end codes. With 3 segments they start at bytes 14, 22, 28 and 34, so 40 bytes are needed.
void TrueTypeFile::readFormat4 (const juce::uint8* table, size_t size)
{
    const size_t segCount = be16 (table + 6) / 2;
    const size_t endCodes = 14, startCodes = endCodes + segCount * 2 + 2;
    const size_t deltas = startCodes + segCount * 2, rangeOffsets = deltas + segCount * 2;
    if (rangeOffsets + segCount * 2 > size)
        return;

    for (size_t s = 0; s < segCount; ++s)
    {
        const auto end = be16 (table + endCodes + s * 2);
        const auto start = be16 (table + startCodes + s * 2);
        const auto delta = be16 (table + deltas + s * 2);
        const auto rangeOffset = be16 (table + rangeOffsets + s * 2);
        // The start code 0xffff belongs to the segment that closes the list and maps no real
        // character.
        if (start > end || start == 0xffff)
            continue;

        if (rangeOffset == 0)
        {
            // Glyph = (c + delta) mod 65536; only the one character mapping to glyph 0 is missing.
            const auto missing = (0x10000u - delta) & 0xffffu;
            // With delta 0xffe0 the missing character is 0x20, so a segment from 0x20 to 0x7e is
            // added as 0x21 to 0x7e.
            if (missing >= start && missing <= end)
            {
                if (missing > start)
                    addRange (start, missing - 1);
                if (missing < end)
                    addRange (missing + 1, end);
            }
            else
            {
                addRange (start, end);
            }
            continue;
        }

        for (juce::uint32 c = start; c <= end; ++c)
        {
            // The range offset counts from the position of its own entry. For segment 1, arrays at
            // 34, an offset of 8 and the third character, this is 34 + 2 + 8 + 4 = 48.
            const size_t at = rangeOffsets + s * 2 + rangeOffset + (c - start) * 2;
            if (at + 2 > size)
                break;
            if (be16 (table + at) != 0)
                addRange (c, c);
        }
    }
}

void TrueTypeFile::readFormat12 (const juce::uint8* table, size_t size)
{
    const auto numGroups = be32 (table + 12);
    // The group count is not trusted by itself: the loop ends at the first group that would pass
    // the end of the table.
    for (juce::uint32 g = 0; g < numGroups; ++g)
    {
        const size_t at = 16 + (size_t)g * 12;
        if (at + 12 > size)
            break;
        auto first = be32 (table + at);
        const auto last = be32 (table + at + 4);
        if (be32 (table + at + 8) == 0)
            ++first; // that character maps to .notdef
        // A group holding just the character dropped above is now empty, for example 6 to 5, and
        // adds nothing.
        if (first <= last)
            addRange (first, last);
    }
}

// Joins a range to the previous one when they touch: 0x41 to 0x43 followed by 0x44 becomes 0x41 to
// 0x44. This keeps the character-by-character calls from readFormat4 from creating an entry each.
void TrueTypeFile::addRange (juce::uint32 first, juce::uint32 last)
{
    if (!ranges.empty() && ranges.back().second + 1 == first)
        ranges.back().second = last;
    else
        ranges.emplace_back (first, last);
}

bool TrueTypeFile::hasGlyphFor (juce::juce_wchar c) const noexcept
{
    const auto code = (juce::uint32)c;
    // Finds the first range starting after the character, so only the one before it can contain
    // it. With 32 to 126 and 160 to 255, character 150 lands on the second range; the first ends
    // at 126, so the answer is false.
    auto it = std::upper_bound (ranges.begin(), ranges.end(), code,
                                [] (juce::uint32 v, const auto& r) { return v < r.first; });
    return it != ranges.begin() && code <= std::prev (it)->second;
}
} // namespace brin
