/*
 * Looks up decoded covers by comparing their full bytes, and decodes on a miss. Bytes that are
 * empty or fail to decode are stored as well, so they are not tried again while they stay cached.
 */
#include "ui/CoverDecodeCache.h"

#include "platform/ImageDecode.h"

namespace sx::ui
{

CoverDecodeCache::CoverDecodeCache (int width)
    : previewWidth (width)
{
}

// The reference points into the front entry, whose content a later call may swap or replace, so
// use it before calling again.
const DecodedCover& CoverDecodeCache::get (const juce::MemoryBlock& bytes)
{
    if (entries[0].used && entries[0].bytes == bytes)
        return entries[0].decoded;
    // After the swap the older entry is in front: either it matches and is now the most recent, or
    // it is overwritten below while the other cover survives in second place.
    std::swap (entries[0], entries[1]);
    if (entries[0].used && entries[0].bytes == bytes)
        return entries[0].decoded;

    auto& entry = entries[0];
    entry = {};
    if (bytes.getSize() > 0)
    {
        const auto decoded = decodeImageForWidth (bytes.getData(), bytes.getSize(), previewWidth);
        if (decoded.image.isValid())
        {
            entry.decoded.width = decoded.width;
            entry.decoded.height = decoded.height;
            // The preview's height follows the full picture, not the possibly scaled decode.
            const int height = juce::jmax (1, decoded.height * previewWidth / juce::jmax (decoded.width, 1));
            entry.decoded.preview =
                decoded.image.rescaled (previewWidth, height, juce::Graphics::highResamplingQuality);
        }
    }
    entry.bytes = bytes;
    entry.used = true;
    return entry.decoded;
}

} // namespace sx::ui
