/*
 * Checks sx::decodeImage and sx::decodeImageForWidth on PNG and JPEG bytes made in memory from
 * repeatable noise or flat colours. Sound files must match JUCE's own loader pixel for pixel; cut,
 * garbled or relabelled ones must not crash or must give an invalid image. To forge picture sizes,
 * the tests overwrite header fields in place, with offsetOf finding the JPEG's frame header.
 */
#include "platform/ImageDecode.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace
{

juce::Image pattern (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true);
    juce::Random random (3);
    // RGB pixels get alpha 0xff in place of the random one; ARGB keeps the random alpha, so
    // transparency is compared too.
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
    // JPEG loses detail, so the two decoders are compared with each other and not with the source
    // picture.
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
        // In the PNG, 3 ends inside the 8-byte signature, 9 just after it, and 33 right after the
        // IHDR chunk (8 + 4 + 4 + 13 + 4).
        for (size_t cut : {(size_t)3, (size_t)9, (size_t)20, (size_t)33, (size_t)200, source.getSize() / 2})
        {
            auto part = source;
            part.setSize (cut);
            (void)sx::decodeImage (part.getData(), part.getSize()); // a short JPEG may decode grey; a crash fails
        }
        auto garbled = source;
        // Starting at 12 leaves the PNG signature and first chunk length whole, so the damage is
        // met after the file type has been recognised.
        for (size_t i = 12; i < garbled.getSize(); i += 5)
            garbled[i] = (char)0x55;
        EXPECT_FALSE (sx::decodeImage (garbled.getData(), garbled.getSize()).isValid());
    }
    // The signature, a chunk length of 13 and the type IHDR, then the end: the 13 bytes announced
    // are not there.
    const juce::uint8 header[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 'I', 'H', 'D', 'R'};
    EXPECT_FALSE (sx::decodeImage (header, sizeof (header)).isValid());
    EXPECT_FALSE (sx::decodeImage ("text, not an image", 18).isValid());
    EXPECT_FALSE (sx::decodeImage (nullptr, 0).isValid());
}

// Overwrites size bytes with the most significant first: 100000 in 4 bytes becomes 00 01 86 a0.
// The block must already reach at + size, as nothing here makes it grow.
void putBigEndian (juce::MemoryBlock& bytes, size_t at, juce::uint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + (size_t)i] = (char)(value >> (8 * (size - 1 - i)));
}

// Gives the first match. Without one it records a failure but still returns 0, so the calling test
// goes on.
size_t offsetOf (const juce::MemoryBlock& bytes, std::initializer_list<juce::uint8> marker)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    for (size_t i = 0; i + marker.size() <= bytes.getSize(); ++i)
        if (std::equal (marker.begin(), marker.end(), data + i))
            return i;
    ADD_FAILURE() << "marker not found";
    return 0;
}

TEST (ImageDecode, OnlyWhollyCheckedPngAndJpegWithinTheSizeLimitDecode)
{
    const auto image = pattern (juce::Image::RGB, 64, 48);
    const auto png = encode (juce::PNGImageFormat(), image);
    const auto jpeg = encode (juce::JPEGImageFormat(), image);

    // The framework's detection takes bytes 1 to 3 for a PNG and crashes in its reader.
    auto wrongFirstByte = png;
    wrongFirstByte[0] = 0;

    // IHDR (width and height from byte 16, CRC at 29) claims 100000 x 100000 pixels, with a correct CRC.
    auto hugePng = png;
    putBigEndian (hugePng, 16, 100000, 4);
    putBigEndian (hugePng, 20, 100000, 4);
    // A PNG chunk's CRC covers its type and data, here 4 + 13 = 17 bytes from byte 12, so it must
    // be worked out after both sizes are written.
    putBigEndian (hugePng, 29, (juce::uint32)crc32 (0, static_cast<const Bytef*> (hugePng.getData()) + 12, 17), 4);

    // The start of frame (after its marker: length, precision, height, width) claims 65500 x 65500.
    auto hugeJpeg = jpeg;
    const auto frame = offsetOf (hugeJpeg, {0xff, 0xc0});
    putBigEndian (hugeJpeg, frame + 5, 65500, 2);
    putBigEndian (hugeJpeg, frame + 7, 65500, 2);

    const juce::MemoryBlock refused[] = {wrongFirstByte, hugePng, hugeJpeg};
    for (const auto& bytes : refused)
    {
        EXPECT_FALSE (sx::decodeImage (bytes.getData(), bytes.getSize()).isValid());
        EXPECT_EQ (sx::decodeImageForWidth (bytes.getData(), bytes.getSize(), 80).width, 0);
    }
    // The untouched files decode, so the refusals above come from the patched bytes alone.
    EXPECT_TRUE (sx::decodeImage (png.getData(), png.getSize()).isValid());
    EXPECT_TRUE (sx::decodeImage (jpeg.getData(), jpeg.getSize()).isValid());
}

TEST (ImageDecode, ForAWidthAJpegDecodesSmallerButKeepsItsFullSize)
{
    juce::Image picture (juce::Image::RGB, 3000, 2999, true);
    picture.clear ({0, 0, 1500, 2999}, juce::Colours::red);
    picture.clear ({1500, 0, 1500, 2999}, juce::Colours::blue);
    const auto jpeg = encode (juce::JPEGImageFormat(), picture);
    // The widths on offer are 3000, 1500, 750 and 375, and the smallest that still reaches the
    // minimum is taken: 472 needs 750 because 375 is too narrow. 0 asks for full size, and 5000
    // gets 3000 because nothing is enlarged.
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
        // A quarter of the way across lies in the red half at each scale, for instance x = 93 of
        // 375. The loose colour limits allow for JPEG loss.
        const auto left = decoded.image.getPixelAt (decoded.image.getWidth() / 4, 10);
        EXPECT_GT (left.getRed(), 200) << c.minimumWidth;
        EXPECT_LT (left.getBlue(), 60) << c.minimumWidth;
    }

    // A PNG keeps its full 640 pixels even when 80 would do.
    const auto png = encode (juce::PNGImageFormat(), juce::Image (juce::Image::RGB, 640, 480, true));
    const auto decoded = sx::decodeImageForWidth (png.getData(), png.getSize(), 80);
    EXPECT_EQ (decoded.image.getWidth(), 640);
    EXPECT_EQ (decoded.height, 480);
    EXPECT_EQ (sx::decodeImageForWidth ("nada", 4, 80).width, 0);
}

} // namespace
