#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sx
{

// The most pixels a picture may have to be decoded at its full size: a 10000 x 10000 cover, 400 MB decoded. A
// header of a few bytes can claim 20000 x 20000 (1.6 GB); pictures shown smaller are decoded smaller instead.
constexpr juce::int64 maxDecodedPixels = 100'000'000;

// The size a PNG or JPEG header claims, read without decoding; 0 x 0 when the bytes are neither or the header is
// damaged.
struct ImageSize
{
    int width = 0;
    int height = 0;

    bool fitsDecodeBudget() const { return (juce::int64)width * height <= maxDecodedPixels; }
};

ImageSize readImageSize (const void* data, size_t size);

// Decodes PNG or JPEG bytes at their full size, of at most 20000 pixels a side and maxDecodedPixels in all; a null
// image for anything else, and when they do not decode or their pixels cannot be allocated. The framework's own
// PNG and JPEG readers, built against the system's libpng and libjpeg, return from the libraries' fatal-error
// callbacks, which crashes the process on damaged data, and its format detection hands bytes that only partly look
// like a PNG to them. Cover bytes come from the user's files, so they reach no reader but these, which check all
// signature bytes and handle the libraries' error exits properly.
juce::Image decodeImage (const void* data, size_t size);

// For showing the picture at a given width, in memory that follows that width and not the size the header claims:
// a JPEG is decoded at 1/2, 1/4 or 1/8 of its size, a PNG averaged row by row over squares of whole pixels, each as
// far as that still leaves at least minimumWidth pixels across. width and height are those of the full picture,
// 0 x 0 when the bytes do not decode.
struct DecodedForWidth
{
    juce::Image image;
    int width = 0;
    int height = 0;
};

DecodedForWidth decodeImageForWidth (const void* data, size_t size, int minimumWidth);

} // namespace sx
