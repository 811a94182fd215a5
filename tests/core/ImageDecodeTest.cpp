/*
 * Feeds sx::decodeImage, decodeImageForWidth and readImageSize pictures built in memory and checks
 * pixels, sizes and refusals. pattern and encode make ordinary files through JUCE, writePng makes
 * the interlaced, very large or hand-filled ones, and offsetOf with putBigEndian rewrites the size
 * fields of a finished file. A refusal shows as an invalid image or a width of 0.
 */
#include "platform/ImageDecode.h"

#include "support/MemoryLimit.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <functional>

namespace
{

// The fixed seed gives the same noise on every run. For RGB the alpha byte is forced to 0xff,
// since such a picture has no alpha to keep.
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

// Takes an rvalue so that a temporary format can be passed in place; one with its quality set
// needs std::move, though nothing is moved out of it here.
juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// A PNG written by libpng itself, which can interlace; fill gives each row's bytes (RGBA or grey).
juce::MemoryBlock writePng (int width, int height, bool rgba, bool interlaced,
                            const std::function<void (int y, juce::uint8* row)>& fill)
{
    juce::MemoryBlock out;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    // libpng hands over its output in pieces; the lambda captures nothing, so that it converts to
    // a C function pointer, and finds out through the io pointer.
    png_set_write_fn (
        png, &out,
        [] (png_structp p, png_bytep data, png_size_t length)
        { static_cast<juce::MemoryBlock*> (png_get_io_ptr (p))->append (data, length); },
        nullptr);
    // Level 1 is zlib's fastest, which counts for the 64 million pixels of the largest picture
    // written below.
    png_set_compression_level (png, 1);
    png_set_IHDR (
        png, info, (png_uint_32)width, (png_uint_32)height, 8, rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);
    std::vector<juce::uint8> row ((size_t)width * (rgba ? 4 : 1));
    // Adam7 gives 7 passes, no interlacing 1. libpng picks out the pixels of the current pass
    // itself, so whole rows must be passed from top to bottom in each pass, and fill runs up to
    // seven times for the same y.
    for (int pass = 0, passes = png_set_interlace_handling (png); pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
        {
            fill (y, row.data());
            png_write_row (png, row.data());
        }
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return out;
}

TEST (ImageDecode, ReadsWhatTheFrameworkReads)
{
    const auto rgb = pattern (juce::Image::RGB, 37, 21);
    const auto argb = pattern (juce::Image::ARGB, 19, 33);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    // libpng's own writer interlaces, which the framework's does not.
    juce::Random random (5);
    // The random fill gives other bytes for a row in each pass, so the picture mixes several
    // draws; that does no harm, as both decoders read the same finished file.
    const auto interlaced = writePng (29, 17, true, true,
                                      [&] (int, juce::uint8* row)
                                      {
                                          for (int i = 0; i < 29 * 4; ++i)
                                              row[i] = (juce::uint8)random.nextInt (256);
                                      });
    const juce::MemoryBlock files[] = {encode (juce::PNGImageFormat(), rgb), encode (juce::PNGImageFormat(), argb),
                                       encode (std::move (jpeg), rgb), interlaced};
    for (const auto& bytes : files)
    {
        const auto ours = sx::decodeImage (bytes.getData(), bytes.getSize());
        const auto theirs = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (ours.isValid());
        EXPECT_EQ (ours.getFormat(), theirs.getFormat());
        // Stops the test on different bounds, as the loop below reads both pictures at the same
        // coordinates. The match is exact for JPEG too, so rounding in the colour conversion has
        // to agree.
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
        // For a PNG, 3 ends inside the 8-byte signature, 9 just after it, 20 between width and
        // height, and 33 = 8 + 4 + 4 + 13 + 4 right after the IHDR chunk; the last two cut later
        // data.
        for (size_t cut : {(size_t)3, (size_t)9, (size_t)20, (size_t)33, (size_t)200, source.getSize() / 2})
        {
            auto part = source;
            part.setSize (cut);
            (void)sx::decodeImage (part.getData(), part.getSize()); // a short JPEG may decode grey; a crash fails
        }
        // Bytes 12, 17, 22 and so on are overwritten. The PNG signature and the JPEG start marker
        // lie before byte 12 and stay whole, so the damage sits behind a correct beginning.
        auto garbled = source;
        for (size_t i = 12; i < garbled.getSize(); i += 5)
            garbled[i] = (char)0x55;
        EXPECT_FALSE (sx::decodeImage (garbled.getData(), garbled.getSize()).isValid());
    }
    // A correct signature and a chunk header promising 13 bytes of IHDR, with none of them
    // following.
    const juce::uint8 header[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 'I', 'H', 'D', 'R'};
    EXPECT_FALSE (sx::decodeImage (header, sizeof (header)).isValid());
    EXPECT_FALSE (sx::decodeImage ("text, not an image", 18).isValid());
    EXPECT_FALSE (sx::decodeImage (nullptr, 0).isValid());
}

// Overwrites size bytes with the low bytes of value, highest first, and does not grow the block:
// 65500 is 0xffdc, so with size 2 it becomes 0xff, 0xdc.
void putBigEndian (juce::MemoryBlock& bytes, size_t at, juce::uint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + (size_t)i] = (char)(value >> (8 * (size - 1 - i)));
}

// Gives the first match. The bound is written as a sum because getSize() - marker.size() would
// wrap round for a block shorter than the marker. A missing marker fails the test but does not
// stop it, hence the 0.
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
    // The CRC covers the 4 bytes of chunk type and 13 of data, 17 from byte 12, so it is worked
    // out after both sizes are written. With a stale CRC the file could be refused for that and
    // not for its size.
    putBigEndian (hugePng, 29, (juce::uint32)crc32 (0, static_cast<const Bytef*> (hugePng.getData()) + 12, 17), 4);

    // The start of frame (after its marker: length, precision, height, width) claims 65500 x 65500.
    auto hugeJpeg = jpeg;
    const auto frame = offsetOf (hugeJpeg, {0xff, 0xc0});
    // Marker 2, length 2 and precision 1 put the height at 5 and the width at 7.
    putBigEndian (hugeJpeg, frame + 5, 65500, 2);
    putBigEndian (hugeJpeg, frame + 7, 65500, 2);

    const juce::MemoryBlock refused[] = {wrongFirstByte, hugePng, hugeJpeg};
    for (const auto& bytes : refused)
    {
        EXPECT_FALSE (sx::decodeImage (bytes.getData(), bytes.getSize()).isValid());
        EXPECT_EQ (sx::decodeImageForWidth (bytes.getData(), bytes.getSize(), 80).width, 0);
    }
    // The unchanged sources do decode, so the refusals above come from the rewritten bytes.
    EXPECT_TRUE (sx::decodeImage (png.getData(), png.getSize()).isValid());
    EXPECT_TRUE (sx::decodeImage (jpeg.getData(), jpeg.getSize()).isValid());
}

TEST (ImageDecode, ForAWidthAPictureDecodesSmallerButKeepsItsFullSize)
{
    // 2999 does not divide evenly by 2, 4 or 8, and the two colours show whether the left side
    // stays on the left.
    juce::Image picture (juce::Image::RGB, 3000, 2999, true);
    picture.clear ({0, 0, 1500, 2999}, juce::Colours::red);
    picture.clear ({1500, 0, 1500, 2999}, juce::Colours::blue);
    const auto jpeg = encode (juce::JPEGImageFormat(), picture), png = encode (juce::PNGImageFormat(), picture);
    // The decoded width is the smallest on offer that is not below minimumWidth, and 0 asks for
    // full size. JPEG at 472: 3000 / 8 = 375 is too small, so 3000 / 4 = 750. PNG at 472: 3000 /
    // 472 gives squares of 6, so 500; at 80, squares of 37 give 81.08, rounded up to 82. 5000 is
    // more than there is and gives 3000, with no enlargement.
    const struct
    {
        const char* format;
        // A reference, so jpeg and png must live as long as the table.
        const juce::MemoryBlock& bytes;
        int minimumWidth, decodedWidth;
    } cases[] = {
        // A JPEG decodes at 1/2, 1/4 or 1/8; a PNG is averaged over squares of 3000 / minimumWidth pixels a side.
        {"jpeg", jpeg, 0, 3000},    {"jpeg", jpeg, 472, 750},   {"jpeg", jpeg, 80, 375},  {"jpeg", jpeg, 1400, 1500},
        {"jpeg", jpeg, 2000, 3000}, {"jpeg", jpeg, 5000, 3000}, {"png", png, 0, 3000},    {"png", png, 472, 500},
        {"png", png, 80, 82},       {"png", png, 1400, 1500},   {"png", png, 2000, 3000}, {"png", png, 5000, 3000},
    };
    for (const auto& c : cases)
    {
        const auto decoded = sx::decodeImageForWidth (c.bytes.getData(), c.bytes.getSize(), c.minimumWidth);
        EXPECT_EQ (decoded.image.getWidth(), c.decodedWidth) << c.format << " " << c.minimumWidth;
        EXPECT_EQ (decoded.width, 3000);
        EXPECT_EQ (decoded.height, 2999);
        // A quarter of the width lies in the red half at each scale; the margins leave room for
        // what JPEG does to colours.
        const auto left = decoded.image.getPixelAt (decoded.image.getWidth() / 4, 10);
        EXPECT_GT (left.getRed(), 200) << c.format << " " << c.minimumWidth;
        EXPECT_LT (left.getBlue(), 60) << c.format << " " << c.minimumWidth;
    }
    EXPECT_EQ (sx::decodeImageForWidth ("nada", 4, 80).width, 0);
}

TEST (ImageDecode, APngShownSmallerIsTheMeanOfItsPixels)
{
    // Columns of opaque red, transparent, opaque blue, opaque blue: pairs average to half-transparent red and to
    // blue, the same whether the rows came interlaced or not.
    const juce::uint8 columns[4][4] = {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    const auto fill = [&] (int, juce::uint8* row)
    {
        // Ten-pixel stripes: x 0 to 9 red, 10 to 19 transparent, 20 to 39 blue.
        for (int x = 0; x < 40; ++x)
            std::memcpy (row + 4 * x, columns[(x / 10) % 4], 4);
    };
    for (const bool interlaced : {false, true})
    {
        const auto png = writePng (40, 30, true, interlaced, fill);
        // 40 / 2 gives squares of 20 pixels, so the 30 rows make one full row of squares and one
        // of only 10 rows.
        const auto decoded = sx::decodeImageForWidth (png.getData(), png.getSize(), 2);
        ASSERT_EQ (decoded.image.getWidth(), 2) << interlaced;
        ASSERT_EQ (decoded.image.getHeight(), 2) << interlaced;
        // The red half is taken from that short lower row: dividing by 20 rows in place of the 10
        // there would halve its alpha.
        const auto redHalf = decoded.image.getPixelAt (0, 1), blue = decoded.image.getPixelAt (1, 0);
        EXPECT_NEAR (redHalf.getAlpha(), 128, 1) << interlaced;
        // Colours count by their alpha: a plain mean of red 255 and transparent black would give
        // about 128.
        EXPECT_GE (redHalf.getRed(), 250) << interlaced;
        EXPECT_EQ (blue.getARGB(), 0xff0000ffu) << interlaced;
    }
}

TEST (ImageDecode, HeadersClaimingHugePicturesTakeNoMoreMemoryThanTheSizeShown)
{
    if (!sxtest::memoryLimitsWork)
        GTEST_SKIP() << "no address-space limit under the sanitizer";

    // A JPEG of a few KB whose frame claims 20000 x 20000 (2.4 GB decoded) or 19999 x 8000, and a PNG whose rows
    // of 8000 x 8000 really are there (256 MB as RGBA).
    auto jpeg = encode (juce::JPEGImageFormat(), pattern (juce::Image::RGB, 40, 40));
    // The scan data stays that of 40 x 40 pixels; only the claimed size changes, and the second
    // claim overwrites the first.
    const auto frame = offsetOf (jpeg, {0xff, 0xc0});
    const auto png =
        writePng (8000, 8000, false, false, [] (int y, juce::uint8* row) { std::memset (row, y % 256, 8000); });
    const struct
    {
        const char* name;
        int width, height;
    } claims[] = {{"20000 x 20000", 20000, 20000}, {"19999 x 8000", 19999, 8000}};
    for (const auto& claim : claims)
    {
        putBigEndian (jpeg, frame + 5, (juce::uint32)claim.height, 2);
        putBigEndian (jpeg, frame + 7, (juce::uint32)claim.width, 2);
        const auto size = sx::readImageSize (jpeg.getData(), jpeg.getSize());
        EXPECT_EQ (size.width, claim.width);
        EXPECT_EQ (size.height, claim.height);
        // About 400 and 160 million pixels are over the budget, while the 64 million of the PNG
        // below fit.
        EXPECT_FALSE (size.fitsDecodeBudget());
        // Beyond the budget at full size, refused before anything is allocated; a preview is decoded at 1/8.
        EXPECT_FALSE (sx::decodeImage (jpeg.getData(), jpeg.getSize()).isValid()) << claim.name;
        EXPECT_TRUE (sxtest::succeedsWithinMemory (
            256,
            [&]
            {
                const auto preview = sx::decodeImageForWidth (jpeg.getData(), jpeg.getSize(), 472);
                // 1/8 is the smallest JPEG scale, so the width is far above 472: (19999 + 7) / 8
                // gives 2500, an eighth rounded up.
                return preview.image.getWidth() == (claim.width + 7) / 8 && preview.width == claim.width;
            }))
            << claim.name;
    }

    EXPECT_TRUE (sxtest::succeedsWithinMemory (256,
                                               [&]
                                               {
                                                   const auto preview =
                                                       sx::decodeImageForWidth (png.getData(), png.getSize(), 472);
                                                   // 8000 / 472 gives squares of 16, so 500 columns;
                                                   // the top squares average the greys 0 to 15, 7.5,
                                                   // which rounds to 8.
                                                   return preview.image.getWidth() == 500 && preview.height == 8000 &&
                                                          preview.image.getPixelAt (10, 0).getRed() == 8;
                                               }));
    const auto size = sx::readImageSize (png.getData(), png.getSize());
    EXPECT_EQ (size.width, 8000);
    EXPECT_TRUE (size.fitsDecodeBudget());
}

} // namespace
