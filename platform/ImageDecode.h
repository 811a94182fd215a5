#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sx
{

// Decodes PNG or JPEG bytes of at most 20000 x 20000 pixels; a null image for anything else, and when they do
// not decode or their pixels cannot be allocated. The framework's own PNG and JPEG readers, built against the
// system's libpng and libjpeg, return from the libraries' fatal-error callbacks, which crashes the process on
// damaged data, and its format detection hands bytes that only partly look like a PNG to them. Cover bytes come
// from the user's files, so they reach no reader but these, which check all signature bytes and handle the
// libraries' error exits properly.
juce::Image decodeImage (const void* data, size_t size);

// For showing the picture at a given width: a JPEG is decoded at 1/2, 1/4 or 1/8 of its size when that still
// leaves at least minimumWidth pixels across. width and height are those of the full picture, 0 x 0 when the
// bytes do not decode.
struct DecodedForWidth
{
    juce::Image image;
    int width = 0;
    int height = 0;
};

DecodedForWidth decodeImageForWidth (const void* data, size_t size, int minimumWidth);

} // namespace sx
