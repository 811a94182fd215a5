#include "ui/insp/CoverDecodeCache.h"

#include "platform/ImageDecode.h"

#include <algorithm>

namespace sx::ui
{

namespace
{
    // Previews are 472 px wide, almost a megabyte each; thumbnails are a fortieth of that.
    constexpr size_t previewsKept = 16;

    juce::Image scaledToWidth (const juce::Image& image, int width, int fullWidth, int fullHeight)
    {
        const int height = juce::jmax (1, fullHeight * width / juce::jmax (fullWidth, 1));
        return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
    }
} // namespace

DecodedCover decodeCover (const CoverBytes& bytes, int previewWidth)
{
    DecodedCover result;
    if (bytes.isEmpty())
        return result;
    // A big JPEG is decoded at a fraction of its size, which is much faster; damaged bytes give nothing.
    const auto decoded = decodeImageForWidth (bytes.getData(), bytes.getSize(), previewWidth);
    if (!decoded.image.isValid())
        return result;
    result.width = decoded.width;
    result.height = decoded.height;
    result.preview = scaledToWidth (decoded.image, previewWidth, decoded.width, decoded.height);
    // From the preview: two steps down smooth the small picture better than one from the full size.
    result.thumbnail = scaledToWidth (result.preview, thumbnailWidth, decoded.width, decoded.height);
    return result;
}

CoverDecodeCache::CoverDecodeCache (int width)
    : previewWidth (width)
{
}

const DecodedCover& CoverDecodeCache::get (const CoverBytes& bytes)
{
    static const DecodedCover none;
    if (bytes.isEmpty())
        return none;
    if (auto* entry = findEntry (bytes))
        if (entry->decoded.preview.isValid() || entry->decoded.width == 0)
            return entry->decoded;
    return store (bytes, decodeCover (bytes, previewWidth)).decoded;
}

const DecodedCover* CoverDecodeCache::find (const CoverBytes& bytes)
{
    auto* entry = findEntry (bytes);
    return entry != nullptr ? &entry->decoded : nullptr;
}

void CoverDecodeCache::put (const CoverBytes& bytes, DecodedCover decoded)
{
    if (!bytes.isEmpty())
        store (bytes, std::move (decoded));
}

CoverDecodeCache::Entry* CoverDecodeCache::findEntry (const CoverBytes& bytes)
{
    // Sizes first: they rule out almost every other cover without reading a byte.
    for (auto& entry : entries)
        if (entry.size == bytes.getSize())
            if (const auto held = entry.bytes.lock(); !held.isEmpty() && held == bytes)
            {
                touch (entry);
                return &entry;
            }
    return nullptr;
}

CoverDecodeCache::Entry& CoverDecodeCache::store (const CoverBytes& bytes, DecodedCover decoded)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const Entry& e) { return e.bytes.expired(); }),
                   entries.end());
    Entry* entry = nullptr;
    for (auto& e : entries)
        if (e.size == bytes.getSize() && e.bytes.lock() == bytes)
            entry = &e;
    if (entry == nullptr)
        entry = &entries.emplace_back();
    entry->bytes = CoverBytes::Watch (bytes);
    entry->size = bytes.getSize();
    entry->decoded = std::move (decoded);
    touch (*entry);

    // Let go of the oldest previews beyond the few kept.
    std::vector<Entry*> withPreview;
    for (auto& e : entries)
        if (e.decoded.preview.isValid())
            withPreview.push_back (&e);
    if (withPreview.size() > previewsKept)
    {
        std::sort (withPreview.begin(), withPreview.end(),
                   [] (const Entry* a, const Entry* b) { return a->lastUse > b->lastUse; });
        for (size_t i = previewsKept; i < withPreview.size(); ++i)
            withPreview[i]->decoded.preview = {};
    }
    return *entry;
}

void CoverDecodeCache::touch (Entry& entry)
{
    entry.lastUse = ++useCounter;
}

} // namespace sx::ui
