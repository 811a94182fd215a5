#include "ui/insp/CoverImage.h"

#include "platform/ImageDecode.h"

namespace sx::ui
{

namespace
{
    bool startsWith (const juce::MemoryBlock& bytes, std::initializer_list<juce::uint8> prefix)
    {
        // Checked first because std::equal reads as many bytes as the prefix has.
        if (bytes.getSize() < prefix.size())
            return false;
        const auto* data = static_cast<const juce::uint8*> (bytes.getData());
        return std::equal (prefix.begin(), prefix.end(), data);
    }

    bool isPng (const juce::MemoryBlock& bytes)
    {
        return bytes.getSize() > 8 && startsWith (bytes, {0x89, 'P', 'N', 'G'});
    }

    bool isJpeg (const juce::MemoryBlock& bytes)
    {
        return startsWith (bytes, {0xff, 0xd8, 0xff});
    }
} // namespace

bool loadCoverFile (const juce::File& file, CoverArt& cover, juce::String& error)
{
    juce::MemoryBlock bytes;
    bool read = false;
    if (file.existsAsFile())
    {
        juce::FileInputStream in (file);
        read = in.openedOk() && (juce::int64)in.readIntoMemoryBlock (bytes) == file.getSize();
    }
    if (!read || bytes.getSize() < 16)
    {
        error = "No se pudo leer la imagen";
        return false;
    }

    // A header of a few bytes can claim gigabytes of pixels: the size is checked before anything is decoded.
    if ((isPng (bytes) || isJpeg (bytes)) && !readImageSize (bytes.getData(), bytes.getSize()).fitsDecodeBudget())
    {
        error = coverTooLargeText();
        return false;
    }

    // More formats decode (GIF among them), but anything else would be stored and written as "image/jpeg". All of
    // the data is decoded, but at the smallest size: the picture itself is not needed here.
    if (!(isPng (bytes) || isJpeg (bytes)) ||
        !decodeImageForWidth (bytes.getData(), bytes.getSize(), 1).image.isValid())
    {
        error = "Ese archivo no es una imagen JPG o PNG";
        return false;
    }

    cover.mimeType = isPng (bytes) ? "image/png" : "image/jpeg";
    cover.data = std::move (bytes);
    return true;
}

juce::String coverTooLargeText()
{
    return juce::String::fromUTF8 ("La imagen pasa de ") + juce::String (maxDecodedPixels / 1'000'000) +
           juce::String::fromUTF8 (" megapíxeles: es demasiado grande");
}

CoverArt encodeCoverJpeg (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.92f);
    jpeg.writeImageToStream (image, out);
    return {out.getMemoryBlock(), "image/jpeg"};
}

juce::Image centredSquare (const juce::Image& image, int side)
{
    const int w = image.getWidth(), h = image.getHeight();
    const int s = juce::jmin (w, h);
    juce::Image square (juce::Image::RGB, side, side, true); // cleared to black
    juce::Graphics g (square);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // For 1001 x 600, s is 600 and x starts at 401 / 2 = 200, leaving 201 columns cut on the
    // right.
    g.drawImage (image, 0, 0, side, side, (w - s) / 2, (h - s) / 2, s, s);
    return square;
}

} // namespace sx::ui
