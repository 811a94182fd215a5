/*
 * Makes small audio, image and non-audio files for tests, and cuts the bare audio bytes out of a
 * file so that they can be compared before and after a tag change. makeAudioFile picks an encoder
 * by extension, and audioPayload picks the matching parser in the same way. The parsers work on
 * the whole file in memory and take their result through slice, which answers a range outside the
 * data with an empty block.
 */
#include "support/TaggedFiles.h"

#include "sheet/TagFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <lame/lame.h>

#include <cmath>
#include <gtest/gtest.h>

namespace sxtest
{
namespace
{
    constexpr double sampleRate = 44100.0;

    juce::AudioBuffer<float> sine (double seconds)
    {
        juce::AudioBuffer<float> buffer (2, (int)(seconds * sampleRate));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (
                    ch, i, 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / sampleRate));
        return buffer;
    }

    bool writeWithJuce (juce::AudioFormat& format, const juce::File& file, double seconds)
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (stream->failedToOpen())
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), sampleRate, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;
        // Ownership passes to the writer only once it exists; keeping the unique_ptr as well would
        // delete the stream twice.
        stream.release();
        const auto buffer = sine (seconds);
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    bool writeMp3 (const juce::File& file, double seconds)
    {
        auto* lame = lame_init();
        lame_set_in_samplerate (lame, (int)sampleRate);
        lame_set_num_channels (lame, 2);
        lame_set_brate (lame, 128);
        // Keeps LAME from adding ID3 tags, so the new file starts out untagged.
        lame_set_write_id3tag_automatic (lame, 0);
        if (lame_init_params (lame) < 0)
        {
            lame_close (lame);
            return false;
        }

        const auto buffer = sine (seconds);
        const int n = buffer.getNumSamples();
        // LAME's worst case for one call is 1.25 * n + 7200 bytes, and the other 8192 are for the
        // flush. One second takes 55125 + 7200 + 8192 = 70517 bytes.
        std::vector<unsigned char> out ((size_t)(n * 5 / 4 + 7200 + 8192));
        int bytes = lame_encode_buffer_ieee_float (lame, buffer.getReadPointer (0), buffer.getReadPointer (1), n,
                                                   out.data(), (int)out.size());
        // A negative count is an error code and must not be used as an offset into the buffer.
        if (bytes >= 0)
            bytes += lame_encode_flush (lame, out.data() + bytes, (int)out.size() - bytes);
        lame_close (lame);
        return bytes > 0 && file.replaceWithData (out.data(), (size_t)bytes);
    }

    juce::File fixtureDir()
    {
        return juce::File (SONDRIX_TEST_FIXTURES);
    }

    juce::uint32 bigEndian32 (const juce::uint8* p)
    {
        return juce::ByteOrder::bigEndianInt (p);
    }

    juce::MemoryBlock slice (const juce::MemoryBlock& data, size_t start, size_t size)
    {
        // The first test keeps the subtraction in the second from wrapping, and start + size is
        // not formed because it could overflow. With 10 bytes, start 8 and size 4, 4 > 2 gives an
        // empty block rather than a short one.
        if (start > data.getSize() || size > data.getSize() - start)
            return {};
        return juce::MemoryBlock (static_cast<const char*> (data.getData()) + start, size);
    }

    // Walks a RIFF or IFF chunk list (little-endian or big-endian sizes) for the chunk `id`.
    juce::MemoryBlock findChunk (const juce::MemoryBlock& data, const char* id, bool littleEndian)
    {
        const auto* p = static_cast<const juce::uint8*> (data.getData());
        // The first chunk follows the 12-byte file header: an id, a size and the form type.
        size_t pos = 12;
        while (pos + 8 <= data.getSize())
        {
            const auto size = littleEndian ? juce::ByteOrder::littleEndianInt (p + pos + 4) : bigEndian32 (p + pos + 4);
            if (memcmp (p + pos, id, 4) == 0)
                return slice (data, pos + 8, size);
            // Chunks start at even offsets, and the pad byte is not counted in the size: a chunk
            // of 5 bytes advances by 8 + 5 + 1 = 14.
            pos += 8 + size + (size & 1);
        }
        return {};
    }

    juce::MemoryBlock flacFrames (const juce::MemoryBlock& data)
    {
        const auto* p = static_cast<const juce::uint8*> (data.getData());
        size_t pos = 0;
        // An ID3v2 size has seven bits in each byte and leaves out the 10-byte header: 00 00 02 01
        // means 257, so the stream starts at 267.
        if (data.getSize() > 10 && memcmp (p, "ID3", 3) == 0)
            pos = 10 + (size_t)((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
        if (pos + 4 > data.getSize() || memcmp (p + pos, "fLaC", 4) != 0)
            return {};
        pos += 4;
        // Skips the metadata blocks, where tags and pictures live. Each has a 4-byte header, with
        // the last-block flag in the top bit and then a 24-bit big-endian length, so a block of 34
        // bytes advances by 38. The audio frames follow the flagged block.
        for (bool last = false; !last && pos + 4 <= data.getSize();)
        {
            last = (p[pos] & 0x80) != 0;
            pos += 4 + (size_t)((p[pos + 1] << 16) | (p[pos + 2] << 8) | p[pos + 3]);
        }
        // A block length may carry pos past the end. jmin then keeps the unsigned subtraction from
        // wrapping, and slice rejects the start.
        return slice (data, pos, data.getSize() - juce::jmin (pos, data.getSize()));
    }

    juce::MemoryBlock mpegFrames (const juce::MemoryBlock& data)
    {
        const auto* p = static_cast<const juce::uint8*> (data.getData());
        size_t start = 0, end = data.getSize();
        if (end > 10 && memcmp (p, "ID3", 3) == 0)
            start = 10 + (size_t)((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
        // The ID3v1 tag has to come off first: an APE tag sits in front of it, and its footer is
        // looked for at the new end.
        if (end >= 128 && memcmp (p + end - 128, "TAG", 3) == 0)
            end -= 128;
        if (end >= 32 && memcmp (p + end - 32, "APETAGEX", 8) == 0) // an APEv2 tag: footer, maybe a header
        {
            const auto* footer = p + end - 32;
            // The stored size covers the items and the footer but not the optional header, so a
            // size of 100 with a header removes 132 bytes.
            const auto size = (size_t)(footer[12] | (footer[13] << 8) | (footer[14] << 16) | (footer[15] << 24));
            const bool hasHeader = (footer[23] & 0x80) != 0;
            end -= juce::jmin (end, size + (hasHeader ? 32 : 0));
        }
        return slice (data, start, end - juce::jmin (start, end));
    }

    juce::MemoryBlock mp4MediaData (const juce::MemoryBlock& data)
    {
        const auto* p = static_cast<const juce::uint8*> (data.getData());
        size_t pos = 0;
        while (pos + 8 <= data.getSize())
        {
            // A box size includes its own 8-byte header: an mdat box of 108 bytes holds 100 bytes
            // of media. Only top-level boxes are visited.
            const auto size = bigEndian32 (p + pos);
            if (memcmp (p + pos + 4, "mdat", 4) == 0)
                return slice (data, pos + 8, size - 8);
            // A smaller size cannot cover the header, and 0 would keep the loop at the same place
            // for ever.
            if (size < 8)
                return {};
            pos += size;
        }
        return {};
    }

    juce::MemoryBlock encode (juce::ImageFileFormat& format, int size, juce::uint32 argb)
    {
        juce::Image image (juce::Image::RGB, size, size, true);
        image.clear (image.getBounds(), juce::Colour (argb));
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return out.getMemoryBlock();
    }
} // namespace

// The extension alone picks the format, in upper or lower case. For .m4a and .mp4 `seconds` has no
// effect, since the committed file is copied with the length it has.
juce::File makeAudioFile (const juce::File& dir, const juce::String& name, double seconds)
{
    const auto file = dir.getChildFile (name);
    const auto ext = file.getFileExtension().toLowerCase();
    bool ok = false;

    if (ext == ".wav" || ext == ".wave")
    {
        juce::WavAudioFormat format;
        ok = writeWithJuce (format, file, seconds);
    }
    else if (ext == ".aif" || ext == ".aiff")
    {
        juce::AiffAudioFormat format;
        ok = writeWithJuce (format, file, seconds);
    }
    else if (ext == ".flac")
    {
        juce::FlacAudioFormat format;
        ok = writeWithJuce (format, file, seconds);
    }
    else if (ext == ".mp3")
        ok = writeMp3 (file, seconds);
    else if (ext == ".m4a" || ext == ".mp4")
        ok = fixtureDir().getChildFile ("tiny.m4a").copyFileTo (file);

    // jassert checks only in debug builds; in others ok would count as unused without the next
    // line.
    jassert (ok);
    juce::ignoreUnused (ok);
    return file;
}

juce::Array<juce::File> writeNonAudioFiles (const juce::File& dir)
{
    const auto noise = dir.getChildFile ("ruido.wav");
    // The fixed seed gives the same noise on every run.
    juce::Random random (7);
    juce::MemoryBlock bytes (30000);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
    noise.replaceWithData (bytes.getData(), bytes.getSize());

    const auto empty = dir.getChildFile ("nada.wav");
    empty.create();

    const auto text = dir.getChildFile ("lista.mp3");
    text.replaceWithText ("Lista de temas:\n1. Luz\n2. Sombra\n");
    return {noise, empty, text};
}

juce::MemoryBlock makePng (int size, juce::uint32 argb)
{
    juce::PNGImageFormat format;
    return encode (format, size, argb);
}

juce::MemoryBlock makeJpeg (int size, juce::uint32 argb)
{
    juce::JPEGImageFormat format;
    return encode (format, size, argb);
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// An unknown extension or a missing audio chunk gives an empty block, and two empty blocks compare
// equal, so a test should also check that the payload is not empty.
juce::MemoryBlock audioPayload (const juce::File& file)
{
    const auto data = fileBytes (file);
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav" || ext == ".wave")
        return findChunk (data, "data", true);
    if (ext == ".aif" || ext == ".aiff")
        return findChunk (data, "SSND", false);
    if (ext == ".flac")
        return flacFrames (data);
    if (ext == ".mp3")
        return mpegFrames (data);
    if (ext == ".m4a" || ext == ".mp4")
        return mp4MediaData (data);
    return {};
}

sx::TagSheet readSheetOf (const juce::File& file)
{
    sx::TagSheet sheet;
    sx::AudioInfo info;
    juce::String error;
    // A failed EXPECT_TRUE marks the test as failed but does not stop it, so the caller still
    // receives a sheet, holding whatever the read left there.
    EXPECT_TRUE (sx::readTagSheet (file, sheet, info, error)) << file.getFileName() << ": " << error;
    return sheet;
}

} // namespace sxtest
