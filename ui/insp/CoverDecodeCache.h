#pragma once

#include "sheet/CoverBytes.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace sx::ui
{

constexpr int thumbnailWidth = 80; // the track list's covers

// A cover decoded from its bytes, with copies scaled to the preview width and to the list's thumbnail width.
struct DecodedCover
{
    int width = 0; // 0 x 0 when the bytes do not decode
    int height = 0;
    juce::Image preview;   // null when the bytes do not decode
    juce::Image thumbnail; // likewise
};

// Decodes the bytes once for both sizes; safe on any thread. Each copy's height follows the full picture, not the
// possibly scaled decode.
DecodedCover decodeCover (const CoverBytes& bytes, int previewWidth);

// The decoded pictures of the covers the main view shows, by content: a cover shared by an album, or equal bytes
// read from several files, is decoded once. An entry lasts while some sheet, snapshot or job still holds its bytes;
// only the most recently used keep their preview, the others their size and thumbnail. Message thread only.
class CoverDecodeCache final
{
public:
    explicit CoverDecodeCache (int previewWidth);

    // The cover's pictures, decoded here at once when they are not cached (or the preview was let go). The
    // reference lasts until the next call.
    const DecodedCover& get (const CoverBytes& bytes);

    // The cached pictures, or null; the preview may be null though the bytes decode.
    const DecodedCover* find (const CoverBytes& bytes);

    // Keeps a decode made elsewhere (on another thread, say).
    void put (const CoverBytes& bytes, DecodedCover decoded);

    int getPreviewWidth() const { return previewWidth; }

private:
    struct Entry
    {
        CoverBytes::Watch bytes;
        size_t size = 0;
        DecodedCover decoded;
        juce::uint32 lastUse = 0;
    };

    Entry* findEntry (const CoverBytes& bytes);
    Entry& store (const CoverBytes& bytes, DecodedCover decoded);
    void touch (Entry& entry);

    const int previewWidth;
    std::vector<Entry> entries;
    juce::uint32 useCounter = 0;
};

} // namespace sx::ui
