#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace sx::ui
{

// A cover decoded from its bytes, with a copy scaled to the preview width.
struct DecodedCover
{
    int width = 0; // 0 x 0 when the bytes do not decode
    int height = 0;
    juce::Image preview; // null when the bytes do not decode
};

// Decodes cover bytes once and reuses the result while the same bytes come back, so refreshes and repaints do not
// decode a 3000-pixel JPEG each time. Keeps two covers: the inspector shows one while its size check may be about
// another (the selected track's).
class CoverDecodeCache final
{
public:
    explicit CoverDecodeCache (int previewWidth);

    const DecodedCover& get (const juce::MemoryBlock& bytes);

private:
    struct Entry
    {
        juce::MemoryBlock bytes;
        DecodedCover decoded;
        bool used = false;
    };

    const int previewWidth;
    std::array<Entry, 2> entries; // the most recently used first
};

} // namespace sx::ui
