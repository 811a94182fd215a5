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

} // namespace
