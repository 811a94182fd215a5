#include "platform/ImageDecode.h"

#include <gtest/gtest.h>

namespace
{

juce::Image pattern (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true);
    juce::Random random (3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (
                x, y, juce::Colour ((juce::uint32)random.nextInt() | (format == juce::Image::RGB ? 0xff000000u : 0u)));
    return image;
}

juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

TEST (ImageDecode, ReadsWhatTheFrameworkReads)
{
    const auto rgb = pattern (juce::Image::RGB, 37, 21);
    const auto argb = pattern (juce::Image::ARGB, 19, 33);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    const juce::MemoryBlock files[] = {encode (juce::PNGImageFormat(), rgb), encode (juce::PNGImageFormat(), argb),
                                       encode (std::move (jpeg), rgb)};
    for (const auto& bytes : files)
    {
        const auto ours = sx::decodeImage (bytes.getData(), bytes.getSize());
        const auto theirs = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (ours.isValid());
        EXPECT_EQ (ours.getFormat(), theirs.getFormat());
        ASSERT_EQ (ours.getBounds(), theirs.getBounds());
        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                ASSERT_EQ (ours.getPixelAt (x, y).getARGB(), theirs.getPixelAt (x, y).getARGB()) << x << "," << y;
    }
}

TEST (ImageDecode, DamagedBytesGiveNoImageInsteadOfACrash)
{
    const auto image = pattern (juce::Image::RGB, 64, 48);
    juce::JPEGImageFormat jpeg;
    const juce::MemoryBlock sources[] = {encode (juce::PNGImageFormat(), image), encode (std::move (jpeg), image)};
    for (const auto& source : sources)
    {
        for (size_t cut : {(size_t)3, (size_t)9, (size_t)20, (size_t)33, (size_t)200, source.getSize() / 2})
        {
            auto part = source;
            part.setSize (cut);
            (void)sx::decodeImage (part.getData(), part.getSize()); // a short JPEG may decode grey; a crash fails
        }
        auto garbled = source;
        for (size_t i = 12; i < garbled.getSize(); i += 5)
            garbled[i] = (char)0x55;
        EXPECT_FALSE (sx::decodeImage (garbled.getData(), garbled.getSize()).isValid());
    }
    const juce::uint8 header[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 'I', 'H', 'D', 'R'};
    EXPECT_FALSE (sx::decodeImage (header, sizeof (header)).isValid());
    EXPECT_FALSE (sx::decodeImage ("text, not an image", 18).isValid());
    EXPECT_FALSE (sx::decodeImage (nullptr, 0).isValid());
}

TEST (ImageDecode, ForAWidthAJpegDecodesSmallerButKeepsItsFullSize)
{
    juce::Image picture (juce::Image::RGB, 3000, 2999, true);
    picture.clear ({0, 0, 1500, 2999}, juce::Colours::red);
    picture.clear ({1500, 0, 1500, 2999}, juce::Colours::blue);
    const auto jpeg = encode (juce::JPEGImageFormat(), picture);
    const struct
    {
        int minimumWidth, decodedWidth;
    } cases[] = {{0, 3000}, {472, 750}, {80, 375}, {1400, 1500}, {2000, 3000}, {5000, 3000}};
    for (const auto& c : cases)
    {
        const auto decoded = sx::decodeImageForWidth (jpeg.getData(), jpeg.getSize(), c.minimumWidth);
        EXPECT_EQ (decoded.image.getWidth(), c.decodedWidth) << c.minimumWidth;
        EXPECT_EQ (decoded.width, 3000);
        EXPECT_EQ (decoded.height, 2999);
        const auto left = decoded.image.getPixelAt (decoded.image.getWidth() / 4, 10);
        EXPECT_GT (left.getRed(), 200) << c.minimumWidth;
        EXPECT_LT (left.getBlue(), 60) << c.minimumWidth;
    }

    const auto png = encode (juce::PNGImageFormat(), juce::Image (juce::Image::RGB, 640, 480, true));
    const auto decoded = sx::decodeImageForWidth (png.getData(), png.getSize(), 80);
    EXPECT_EQ (decoded.image.getWidth(), 640);
    EXPECT_EQ (decoded.height, 480);
    EXPECT_EQ (sx::decodeImageForWidth ("nada", 4, 80).width, 0);
}

} // namespace
