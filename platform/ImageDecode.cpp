/*
 * Turns PNG or JPEG bytes into a juce::Image. decodeImageForWidth picks a decoder by the
 * signature, the decoder fills a Decoded with plain rows of bytes, and toImage copies these into
 * the image. A fatal library error while the picture is read jumps from the error callback back to
 * the setjmp in readPngImage or readJpegImage, which returns false. The library structs are made
 * and destroyed one level up, in decodePng and decodeJpeg, so they are released on both outcomes.
 */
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
    // the caller, and the juce::Image is made once the library is done.

    // A header of a few bytes can claim 100000 x 100000 pixels. Nothing larger than this is decoded, and every
    // buffer for what is decoded is checked.
    constexpr unsigned int maxSide = 20000;

    bool fitsLimit (unsigned long width, unsigned long height)
    {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
    }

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

    // The decoded pixels, 8-bit RGBA or RGB rows without padding.
    struct Decoded
    {
        juce::HeapBlock<juce::uint8> pixels;
        int width = 0, height = 0, channels = 0;
        bool alpha = false;
        int fullWidth = 0, fullHeight = 0; // before any scaling on decoding
    };

    // A null image when its pixels cannot be allocated.
    juce::Image toImage (const Decoded& d)
    {
        // The image is not cleared first, since the loops below write each pixel.
        juce::Image image (d.alpha ? juce::Image::ARGB : juce::Image::RGB, d.width, d.height, false);
        const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
        if (out.data == nullptr)
            return {};
        const auto* src = d.pixels.get();
        for (int y = 0; y < d.height; ++y)
        {
            auto* dest = out.getLinePointer (y);
            for (int x = 0; x < d.width; ++x, src += d.channels, dest += out.pixelStride)
            {
                if (d.alpha)
                {
                    reinterpret_cast<juce::PixelARGB*> (dest)->setARGB (src[3], src[0], src[1], src[2]);
                    // JUCE keeps ARGB pixels premultiplied while the source has plain colours:
                    // pure red at half opacity is stored with about half the red.
                    reinterpret_cast<juce::PixelARGB*> (dest)->premultiply();
                }
                else
                {
                    reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0xff, src[0], src[1], src[2]);
                }
            }
        }
        return image;
    }

    bool readPngImage (png_structp png, png_infop info, Decoded& decoded, juce::HeapBlock<png_bytep>& rows)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_read_info (png, info);
        png_uint_32 width = 0, height = 0;
        int depth = 0, colourType = 0;
        png_get_IHDR (png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
        if (!fitsLimit (width, height))
            return false;
        // Taken from the file itself, before the conversions below give even an opaque picture a
        // fourth channel. A tRNS chunk marks transparency in pictures without an alpha channel,
        // such as those with a palette.
        const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS);

        // These conversions bring palette, grey, 16-bit and opaque pictures alike to 8-bit RGBA.
        // They must be requested before png_read_update_info, which works out the row size that
        // results.
        png_set_expand (png);
        png_set_strip_16 (png);
        png_set_gray_to_rgb (png);
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling (png);
        png_read_update_info (png, info);
        // The buffer is laid out for 4 bytes a pixel, 400 for a row 100 wide; any other row size
        // would not match the row pointers.
        if (png_get_rowbytes (png, info) != (size_t)width * 4)
            return false;

        decoded.pixels.malloc ((size_t)width * height * 4);
        rows.malloc (height);
        if (decoded.pixels == nullptr || rows == nullptr)
            return false;
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = decoded.pixels + (size_t)y * width * 4;
        png_read_image (png, rows);
        // Reads on to the end of the PNG, so a file cut off after its pixels is refused too.
        png_read_end (png, nullptr);
        decoded.width = decoded.fullWidth = (int)width;
        decoded.height = decoded.fullHeight = (int)height;
        decoded.channels = 4;
        decoded.alpha = alpha;
        return true;
    }

    bool decodePng (const juce::uint8* data, size_t size, Decoded& decoded)
    {
        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
        if (png == nullptr)
            return false;
        auto* info = png_create_info_struct (png);
        // Owned here and not in readPngImage, because a longjmp runs no destructors there; libpng
        // reads through source, which must also outlive that call.
        juce::HeapBlock<png_bytep> rows;
        PngSource source{data, size, 0};
        png_set_read_fn (png, &source, readPng);
        const bool ok = info != nullptr && readPngImage (png, info, decoded, rows);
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

    bool readJpegImage (jpeg_decompress_struct& jpeg, JpegErrors& errors, Decoded& decoded, int minimumWidth)
    {
        if (setjmp (errors.exit) != 0)
            return false;

        jpeg_read_header (&jpeg, TRUE);
        if (!fitsLimit (jpeg.image_width, jpeg.image_height))
            return false;
        // Set after jpeg_read_header, which chooses its own defaults, and before
        // jpeg_start_decompress, which acts on it.
        jpeg.out_color_space = JCS_RGB;
        // The decoder scales by 1/2, 1/4 or 1/8 for a fraction of the work of a full decode.
        jpeg.scale_num = 1;
        jpeg.scale_denom = 1;
        if (minimumWidth > 0)
            for (unsigned int denominator : {8u, 4u, 2u})
                if ((jpeg.image_width + denominator - 1) / denominator >= (unsigned int)minimumWidth)
                {
                    jpeg.scale_denom = denominator;
                    break;
                }
        jpeg_start_decompress (&jpeg);
        const int width = (int)jpeg.output_width, height = (int)jpeg.output_height;
        // The rows below are spaced 3 bytes a pixel, so another component count would not fit
        // them.
        if (width <= 0 || height <= 0 || jpeg.output_components != 3)
            return false;

        decoded.pixels.malloc ((size_t)width * (size_t)height * 3);
        if (decoded.pixels == nullptr)
            return false;
        // jpeg_read_scanlines advances output_scanline, which both picks the row to fill and ends
        // the loop.
        while (jpeg.output_scanline < jpeg.output_height)
        {
            JSAMPROW row = decoded.pixels + (size_t)jpeg.output_scanline * (size_t)width * 3;
            jpeg_read_scanlines (&jpeg, &row, 1);
        }
        jpeg_finish_decompress (&jpeg);
        decoded.width = width;
        decoded.height = height;
        decoded.channels = 3;
        // image_width and image_height are the header's, unaffected by the scaling that
        // output_width shows.
        decoded.fullWidth = (int)jpeg.image_width;
        decoded.fullHeight = (int)jpeg.image_height;
        return true;
    }

    bool decodeJpeg (const juce::uint8* data, size_t size, Decoded& decoded, int minimumWidth)
    {
        jpeg_decompress_struct jpeg{};
        JpegErrors errors{};
        // err has to be in place before jpeg_create_decompress, which keeps it while clearing the
        // rest of the struct. The two callbacks replace defaults that would end the process or
        // print.
        jpeg.err = jpeg_std_error (&errors.manager);
        errors.manager.error_exit = jpegFailed;
        errors.manager.output_message = jpegMessage;
        jpeg_create_decompress (&jpeg);
        // libjpeg reads straight from data without a copy, so the bytes must stay until the struct
        // is destroyed.
        jpeg_mem_src (&jpeg, data, (unsigned long)size);
        const bool ok = readJpegImage (jpeg, errors, decoded, minimumWidth);
        jpeg_destroy_decompress (&jpeg);
        return ok;
    }
} // namespace

DecodedForWidth decodeImageForWidth (const void* data, size_t size, int minimumWidth)
{
    if (data == nullptr || size == 0)
        return {};
    const auto* bytes = static_cast<const juce::uint8*> (data);
    Decoded decoded;
    bool ok = false;
    // The size is tested first so that no signature byte is read past the end. minimumWidth has no
    // effect on a PNG, which is decoded in full.
    if (size >= 8 && png_sig_cmp (bytes, 0, 8) == 0)
        ok = decodePng (bytes, size, decoded);
    else if (size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        ok = decodeJpeg (bytes, size, decoded, minimumWidth);
    if (!ok)
        return {};
    auto image = toImage (decoded);
    if (!image.isValid())
        return {};
    // After a scaled decode the image is smaller than the width and height given with it.
    return {image, decoded.fullWidth, decoded.fullHeight};
}

juce::Image decodeImage (const void* data, size_t size)
{
    // A minimum width of 0 turns scaling off.
    return decodeImageForWidth (data, size, 0).image;
}

} // namespace sx
