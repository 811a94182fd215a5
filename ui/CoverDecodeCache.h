#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sx::ui
{

// A cover decoded from its bytes, optionally scaled to a preview width.
struct DecodedCover
{
    int width = 0; // 0 x 0 when the bytes do not decode
    int height = 0;
    juce::Image preview; // null without a preview width or a decodable image
};

// Decodes cover bytes once and reuses the result while the same bytes come back, so refreshes and repaints
// do not decode a 3000-pixel JPEG each time.
class CoverDecodeCache final
{
public:
    explicit CoverDecodeCache (int previewWidth = 0);

    const DecodedCover& get (const juce::MemoryBlock& bytes);

private:
    const int previewWidth;
    juce::MemoryBlock lastBytes;
    DecodedCover last;
    bool valid = false;
};

} // namespace sx::ui
