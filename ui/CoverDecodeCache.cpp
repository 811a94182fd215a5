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
    if (valid && bytes == lastBytes)
        return last;

    last = {};
    if (bytes.getSize() > 0)
    {
        const auto image = decodeImage (bytes.getData(), bytes.getSize());
        if (image.isValid())
        {
            last.width = image.getWidth();
            last.height = image.getHeight();
            if (previewWidth > 0)
            {
                const int height = juce::jmax (1, last.height * previewWidth / juce::jmax (last.width, 1));
                last.preview = image.rescaled (previewWidth, height, juce::Graphics::highResamplingQuality);
            }
        }
    }
    lastBytes = bytes;
    valid = true;
    return last;
}

} // namespace sx::ui
