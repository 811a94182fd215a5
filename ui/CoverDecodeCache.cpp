#include "ui/CoverDecodeCache.h"

#include "platform/ImageDecode.h"

namespace sx::ui
{

CoverDecodeCache::CoverDecodeCache (int width)
    : previewWidth (width)
{
}

const DecodedCover& CoverDecodeCache::get (const juce::MemoryBlock& bytes)
{
    if (entries[0].used && entries[0].bytes == bytes)
        return entries[0].decoded;
    std::swap (entries[0], entries[1]);
    if (entries[0].used && entries[0].bytes == bytes)
        return entries[0].decoded;

    auto& entry = entries[0];
    entry = {};
    if (bytes.getSize() > 0)
    {
        const auto image = decodeImage (bytes.getData(), bytes.getSize());
        if (image.isValid())
        {
            entry.decoded.width = image.getWidth();
            entry.decoded.height = image.getHeight();
            const int height = juce::jmax (1, image.getHeight() * previewWidth / juce::jmax (image.getWidth(), 1));
            entry.decoded.preview = image.rescaled (previewWidth, height, juce::Graphics::highResamplingQuality);
        }
    }
    entry.bytes = bytes;
    entry.used = true;
    return entry.decoded;
}

} // namespace sx::ui
