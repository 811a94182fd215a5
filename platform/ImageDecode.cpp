#include "platform/ImageDecode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace sx
{

namespace
{
    // No object with a destructor is created between a setjmp below and a longjmp back to it: the buffers live in
    // the caller, and are allocated once the header has been checked.

    // A header of a few bytes can claim 100000 x 100000 pixels. Nothing larger than this is decoded, and every
    // buffer for what is decoded is checked.
    constexpr unsigned int maxSide = 20000;

    // libjpeg keeps the coefficients of a whole progressive picture (a few bytes a pixel, at any output scale):
    // beyond this it gives up instead of allocating what a lying frame header claims.
    constexpr long jpegWorkingMemory = 512L << 20;

    // A PNG averaged over more than this many pixels a side would overflow its sums.
    constexpr int maxAverageFactor = 4096;

    bool fitsLimit (unsigned long width, unsigned long height)
    {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
    }

    bool fitsFullDecode (unsigned long width, unsigned long height)
    {
        return ImageSize{(int)width, (int)height}.fitsDecodeBudget();
    }

    bool isPng (const juce::uint8* bytes, size_t size)
    {
        return size >= 8 && png_sig_cmp (bytes, 0, 8) == 0;
    }

    bool isJpeg (const juce::uint8* bytes, size_t size)
    {
        return size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
    }

    // Where decoded rows go: straight into an image of the decoded size or, with a factor above 1, summed over
    // squares of factor x factor pixels that each become one pixel of the image at the end. Only the image, or
    // the sums, are held: never the picture at the size its header claims.
    class PixelSink
    {
    public:
        // False when the pixels cannot be allocated.
        bool start (int fullWidth, int fullHeight, int averageFactor, bool withAlpha)
        {
            width = fullWidth;
            height = fullHeight;
            factor = averageFactor;
            alpha = withAlpha;
            if (factor == 1)
                return makeImage (width, height);
            across = (width + factor - 1) / factor;
            down = (height + factor - 1) / factor;
            sums.calloc ((size_t)across * (size_t)down * 4);
            return sums != nullptr;
        }

        // count pixels of row y at columns x0, x0 + step, ...: 8-bit RGBA (not premultiplied) or RGB.
        void put (int y, int x0, int step, const juce::uint8* src, int count, int channels)
        {
            if (factor == 1)
            {
                auto* dest = pixels + (size_t)y * (size_t)lineStride + (size_t)x0 * (size_t)pixelStride;
                for (int i = 0; i < count; ++i, src += channels, dest += step * pixelStride)
                {
                    if (alpha)
                    {
                        reinterpret_cast<juce::PixelARGB*> (dest)->setARGB (src[3], src[0], src[1], src[2]);
                        reinterpret_cast<juce::PixelARGB*> (dest)->premultiply();
                    }
                    else
                    {
                        reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0xff, src[0], src[1], src[2]);
                    }
                }
                return;
            }

            auto* row = sums + (size_t)(y / factor) * (size_t)across * 4;
            if (step == 1)
            {
                // The pixels up to the next square's edge at a time.
                for (int x = x0; count > 0;)
                {
                    const int n = juce::jmin (count, factor - x % factor);
                    add (row + (size_t)(x / factor) * 4, src, n, channels);
                    src += n * channels;
                    count -= n;
                    x += n;
                }
                return;
            }
            for (int i = 0; i < count; ++i, src += channels)
                add (row + (size_t)((x0 + i * step) / factor) * 4, src, 1, channels);
        }

        // A null image when its pixels cannot be allocated.
        juce::Image finish()
        {
            if (factor == 1)
                return image;
            if (!makeImage (across, down))
                return {};
            for (int by = 0; by < down; ++by)
            {
                const auto* sum = sums + (size_t)by * (size_t)across * 4;
                auto* dest = pixels + (size_t)by * (size_t)lineStride;
                const auto tall = (juce::uint32)juce::jmin (factor, height - by * factor);
                for (int bx = 0; bx < across; ++bx, sum += 4, dest += pixelStride)
                {
                    const auto n = tall * (juce::uint32)juce::jmin (factor, width - bx * factor);
                    const auto mean = [&] (int c) { return (juce::uint8) ((sum[c] + n / 2) / n); };
                    if (alpha)
                        *reinterpret_cast<juce::PixelARGB*> (dest) =
                            juce::PixelARGB (mean (3), mean (0), mean (1), mean (2));
                    else
                        reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0xff, mean (0), mean (1), mean (2));
                }
            }
            return image;
        }

    private:
        bool makeImage (int w, int h)
        {
            image = juce::Image (alpha ? juce::Image::ARGB : juce::Image::RGB, w, h, false);
            const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
            if (out.data == nullptr)
            {
                image = {};
                return false;
            }
            // A software image's pixels stay where they are for its lifetime.
            pixels = out.data;
            lineStride = out.lineStride;
            pixelStride = out.pixelStride;
            return true;
        }

        // Premultiplied, as the image holds them.
        void add (juce::uint32* sum, const juce::uint8* src, int n, int channels)
        {
            for (int i = 0; i < n; ++i, src += channels)
            {
                if (alpha)
                {
                    juce::PixelARGB p;
                    p.setARGB (src[3], src[0], src[1], src[2]);
                    p.premultiply();
                    sum[0] += p.getRed();
                    sum[1] += p.getGreen();
                    sum[2] += p.getBlue();
                    sum[3] += p.getAlpha();
                }
                else
                {
                    sum[0] += src[0];
                    sum[1] += src[1];
                    sum[2] += src[2];
                }
            }
        }

        int width = 0, height = 0, factor = 1;
        bool alpha = false;
        juce::Image image;
        juce::uint8* pixels = nullptr;
        int lineStride = 0, pixelStride = 0;
        juce::HeapBlock<juce::uint32> sums;
        int across = 0, down = 0;
    };

    // What a decode is asked for and what it found.
    struct Decode
    {
        int minimumWidth = 0; // 0: the full size, within the pixel budget
        PixelSink sink;
        juce::HeapBlock<juce::uint8> row;
        int fullWidth = 0, fullHeight = 0;
    };

    // The bytes libpng still has to read; position never passes size.
    struct PngSource
    {
        const juce::uint8* data;
        size_t size;
        size_t position;
    };

    void readPng (png_structp png, png_bytep out, png_size_t length)
    {
        auto* source = static_cast<PngSource*> (png_get_io_ptr (png));
        // Written as a subtraction because position + length could wrap round. png_error does not
        // return, so the copy below runs only when all bytes are there.
        if (length > source->size - source->position)
            png_error (png, "truncated");
        std::memcpy (out, source->data + source->position, length);
        source->position += length;
    }

    // libpng requires that its error function never returns; the jump lands in readPngImage.
    void pngFailed (png_structp png, png_const_charp)
    {
        png_longjmp (png, 1);
    }

    void pngWarning (png_structp, png_const_charp) {}

    bool readPngImage (png_structp png, png_infop info, Decode& decode)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_read_info (png, info);
        png_uint_32 width = 0, height = 0;
        int depth = 0, colourType = 0, interlace = 0;
        png_get_IHDR (png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
        if (!fitsLimit (width, height) || (decode.minimumWidth <= 0 && !fitsFullDecode (width, height)))
            return false;
        const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS);

        png_set_expand (png);
        png_set_strip_16 (png);
        png_set_gray_to_rgb (png);
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
        png_read_update_info (png, info);
        if (png_get_rowbytes (png, info) != (size_t)width * 4)
            return false;

        const int factor =
            decode.minimumWidth > 0 ? juce::jlimit (1, maxAverageFactor, (int)width / decode.minimumWidth) : 1;
        decode.row.malloc ((size_t)width * 4);
        if (decode.row == nullptr || !decode.sink.start ((int)width, (int)height, factor, alpha))
            return false;

        // An interlaced picture comes as seven smaller ones, each row of which goes where it belongs; no whole
        // picture is kept to put them together.
        const bool interlaced = interlace == PNG_INTERLACE_ADAM7;
        for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass)
        {
            const auto columns = interlaced ? PNG_PASS_COLS (width, pass) : width;
            const auto rows = interlaced ? PNG_PASS_ROWS (height, pass) : height;
            if (columns == 0)
                continue;
            const int x0 = interlaced ? (int)PNG_COL_FROM_PASS_COL (0, pass) : 0;
            const int step = interlaced ? 1 << PNG_PASS_COL_SHIFT (pass) : 1;
            for (png_uint_32 r = 0; r < rows; ++r)
            {
                png_read_row (png, decode.row, nullptr);
                const int y = interlaced ? (int)PNG_ROW_FROM_PASS_ROW (r, pass) : (int)r;
                decode.sink.put (y, x0, step, decode.row, (int)columns, 4);
            }
        }
        png_read_end (png, nullptr);
        decode.fullWidth = (int)width;
        decode.fullHeight = (int)height;
        return true;
    }

    bool decodePng (const juce::uint8* data, size_t size, Decode& decode)
    {
        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
        if (png == nullptr)
            return false;
        auto* info = png_create_info_struct (png);
        PngSource source{data, size, 0};
        png_set_read_fn (png, &source, readPng);
        const bool ok = info != nullptr && readPngImage (png, info, decode);
        png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
        return ok;
    }

    struct JpegErrors
    {
        // Must stay the first member: jpegFailed gets a pointer to the manager and casts it to the
        // whole struct to find the jump buffer.
        jpeg_error_mgr manager;
        std::jmp_buf exit;
    };

    void jpegFailed (j_common_ptr jpeg)
    {
        std::longjmp (reinterpret_cast<JpegErrors*> (jpeg->err)->exit, 1);
    }

    // Replaces libjpeg's default, which prints messages to stderr.
    void jpegMessage (j_common_ptr) {}

    bool readJpegImage (jpeg_decompress_struct& jpeg, JpegErrors& errors, Decode& decode)
    {
        if (setjmp (errors.exit) != 0)
            return false;

        jpeg_read_header (&jpeg, TRUE);
        if (!fitsLimit (jpeg.image_width, jpeg.image_height) ||
            (decode.minimumWidth <= 0 && !fitsFullDecode (jpeg.image_width, jpeg.image_height)))
            return false;
        jpeg.out_color_space = JCS_RGB;
        // The decoder scales by 1/2, 1/4 or 1/8 for a fraction of the work of a full decode.
        jpeg.scale_num = 1;
        jpeg.scale_denom = 1;
        if (decode.minimumWidth > 0)
            for (unsigned int denominator : {8u, 4u, 2u})
                if ((jpeg.image_width + denominator - 1) / denominator >= (unsigned int)decode.minimumWidth)
                {
                    jpeg.scale_denom = denominator;
                    break;
                }
        jpeg_start_decompress (&jpeg);
        const int width = (int)jpeg.output_width, height = (int)jpeg.output_height;
        if (width <= 0 || height <= 0 || jpeg.output_components != 3)
            return false;

        decode.row.malloc ((size_t)width * 3);
        if (decode.row == nullptr || !decode.sink.start (width, height, 1, false))
            return false;
        while (jpeg.output_scanline < jpeg.output_height)
        {
            const int y = (int)jpeg.output_scanline;
            JSAMPROW row = decode.row;
            jpeg_read_scanlines (&jpeg, &row, 1);
            decode.sink.put (y, 0, 1, decode.row, width, 3);
        }
        jpeg_finish_decompress (&jpeg);
        decode.fullWidth = (int)jpeg.image_width;
        decode.fullHeight = (int)jpeg.image_height;
        return true;
    }

    bool readJpegSize (jpeg_decompress_struct& jpeg, JpegErrors& errors, ImageSize& size)
    {
        if (setjmp (errors.exit) != 0)
            return false;
        jpeg_read_header (&jpeg, TRUE);
        size = {(int)jpeg.image_width, (int)jpeg.image_height};
        return true;
    }

    // Runs read on a decompressor set up over the bytes, with the error exits above.
    template <typename Read> bool withJpeg (const juce::uint8* data, size_t size, Read&& read)
    {
        jpeg_decompress_struct jpeg{};
        JpegErrors errors{};
        jpeg.err = jpeg_std_error (&errors.manager);
        errors.manager.error_exit = jpegFailed;
        errors.manager.output_message = jpegMessage;
        jpeg_create_decompress (&jpeg);
        jpeg.mem->max_memory_to_use = jpegWorkingMemory;
        jpeg_mem_src (&jpeg, data, (unsigned long)size);
        const bool ok = read (jpeg, errors);
        jpeg_destroy_decompress (&jpeg);
        return ok;
    }

    juce::uint32 bigEndian32 (const juce::uint8* p)
    {
        return (juce::uint32)p[0] << 24 | (juce::uint32)p[1] << 16 | (juce::uint32)p[2] << 8 | p[3];
    }

    DecodedForWidth decodeBytes (const void* data, size_t size, int minimumWidth)
    {
        if (data == nullptr || size == 0)
            return {};
        const auto* bytes = static_cast<const juce::uint8*> (data);
        Decode decode;
        decode.minimumWidth = minimumWidth;
        bool ok = false;
        if (isPng (bytes, size))
            ok = decodePng (bytes, size, decode);
        else if (isJpeg (bytes, size))
            ok = withJpeg (bytes, size,
                           [&] (jpeg_decompress_struct& jpeg, JpegErrors& errors)
                           { return readJpegImage (jpeg, errors, decode); });
        if (!ok)
            return {};
        auto image = decode.sink.finish();
        if (!image.isValid())
            return {};
        return {image, decode.fullWidth, decode.fullHeight};
    }
} // namespace

ImageSize readImageSize (const void* data, size_t size)
{
    if (data == nullptr)
        return {};
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (isPng (bytes, size))
    {
        if (size < 24 || std::memcmp (bytes + 12, "IHDR", 4) != 0)
            return {};
        const auto width = bigEndian32 (bytes + 16), height = bigEndian32 (bytes + 20);
        return width <= 0x7fffffff && height <= 0x7fffffff ? ImageSize{(int)width, (int)height} : ImageSize{};
    }
    ImageSize found;
    if (isJpeg (bytes, size) && withJpeg (bytes, size,
                                          [&] (jpeg_decompress_struct& jpeg, JpegErrors& errors)
                                          { return readJpegSize (jpeg, errors, found); }))
        return found;
    return {};
}

DecodedForWidth decodeImageForWidth (const void* data, size_t size, int minimumWidth)
{
    return decodeBytes (data, size, minimumWidth);
}

juce::Image decodeImage (const void* data, size_t size)
{
    return decodeBytes (data, size, 0).image;
}

} // namespace sx
