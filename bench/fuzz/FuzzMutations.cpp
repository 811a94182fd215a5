/*
 * Collects the offsets of the numbers, pieces and pictures in an audio file, then applies random
 * damage at those places. findStructure picks one walker of Finder by the file's extension, and
 * the walkers record what they meet through number and piece, which drop whatever runs past the
 * end of the file. mutate then works on the bytes that the Structure was taken from. Offsets are
 * not recomputed after a cut or an insertion, so each one is checked against the current size
 * before it is used.
 */
#include "FuzzMutations.h"

#include "platform/FlacStreamInfo.h"

#include <cstring>

namespace sxfuzz
{
namespace
{
    using Bytes = const juce::uint8*;

    // The small readers here know nothing of the file's size, so the caller must first make sure
    // that four bytes can be read at p.
    juce::uint32 be32 (Bytes p)
    {
        return juce::ByteOrder::bigEndianInt (p);
    }

    juce::uint32 le32 (Bytes p)
    {
        return juce::ByteOrder::littleEndianInt (p);
    }

    // Compares exactly four bytes, so a shorter id needs its padding, as in "fmt ".
    bool is (Bytes p, const char* id)
    {
        return std::memcmp (p, id, 4) == 0;
    }

    // The top bit of each byte is masked off: 00 00 02 01 gives 2 * 128 + 1 = 257.
    size_t syncsafe (Bytes p)
    {
        return (size_t)((p[0] & 0x7f) << 21 | (p[1] & 0x7f) << 14 | (p[2] & 0x7f) << 7 | (p[3] & 0x7f));
    }

    // The state of one walk. It borrows the bytes, which must outlive it, and gathers the results
    // in s.
    struct Finder
    {
        Bytes p;
        size_t size;
        Structure s;

        // Walkers may pass offsets they have not checked, such as a field of a chunk that is cut
        // short, because a field that does not fit is dropped here.
        void number (size_t offset, int bytes, bool bigEndian, bool safe = false)
        {
            if (offset + (size_t)bytes <= size)
                s.numbers.push_back ({offset, bytes, bigEndian, safe});
        }

        void piece (size_t offset, size_t length)
        {
            // Testing offset first keeps size - offset from wrapping, and comparing with the
            // remainder avoids adding a huge length to offset. With size 100 and offset 90, a
            // length of 10 is kept and 11 is dropped.
            if (offset < size && length > 0 && length <= size - offset)
                s.pieces.push_back ({offset, length});
        }

        // ID3v2 at pos: its size and the size and flags of its first frames.
        void id3v2 (size_t pos)
        {
            if (pos + 10 > size || std::memcmp (p + pos, "ID3", 3) != 0)
                return;
            number (pos + 5, 2, true); // flags (with the next size byte)
            number (pos + 6, 4, true, true);
            // The tag may claim more than the file holds, so its end is clipped before any frame
            // is read.
            const auto end = juce::jmin (size, pos + 10 + syncsafe (p + pos + 6));
            // Version 4 stores frame sizes syncsafe, earlier ones as plain big-endian: 00 00 02 01
            // means 257 in the first case and 513 in the second.
            const bool v4 = p[pos + 3] == 4;
            // A zero byte where a frame id should stand is padding and ends the walk. A frame of
            // length zero still moves f on by its ten header bytes.
            for (size_t f = pos + 10; f + 10 <= end && p[f] != 0;)
            {
                const auto length = v4 ? syncsafe (p + f + 4) : (size_t)be32 (p + f + 4);
                number (f + 4, 4, true, v4);
                piece (f, 10 + length);
                // The picture follows text of varying length within the frame, so the whole body
                // is searched for a signature.
                if (is (p + f, "APIC"))
                    pictures (f + 10, juce::jmin (end, f + 10 + length));
                f += 10 + length;
            }
        }

        // PNG IHDR width and height, JPEG frame sizes, wherever a picture lies.
        void pictures (size_t from, size_t to)
        {
            static const juce::uint8 png[] = {0x89, 'P', 'N', 'G'};
            // The PNG height ends at i + 24, the furthest byte used here, so this bound covers the
            // reads below as long as the caller keeps `to` within the file.
            for (size_t i = from; i + 24 <= to; ++i)
            {
                if (std::memcmp (p + i, png, 4) == 0 && is (p + i + 12, "IHDR"))
                {
                    s.pictures.push_back (i);
                    number (i + 8, 4, true);  // IHDR length
                    number (i + 16, 4, true); // width
                    number (i + 20, 4, true); // height
                }
                if (p[i] == 0xff && p[i + 1] == 0xd8 && p[i + 2] == 0xff)
                    s.pictures.push_back (i);
                // Baseline (c0) and progressive (c2) frame headers. Their length is short, 17 for
                // three components, so requiring its high byte to be zero rejects many chance
                // matches in compressed data.
                if (p[i] == 0xff && (p[i + 1] == 0xc0 || p[i + 1] == 0xc2) && p[i + 2] == 0)
                {
                    number (i + 5, 2, true); // height
                    number (i + 7, 2, true); // width
                }
            }
        }

        // RIFF (little-endian) or IFF (big-endian) chunks after the 12-byte header.
        void chunks (bool little)
        {
            number (4, 4, !little);
            for (size_t pos = 12; pos + 8 <= size;)
            {
                const size_t length = little ? le32 (p + pos + 4) : be32 (p + pos + 4);
                number (pos + 4, 4, !little);
                // Chunks are padded to an even length, and the pad byte belongs to the piece: a
                // length of 5 gives 8 + 5 + 1 = 14 bytes.
                piece (pos, 8 + length + (length & 1));
                const auto body = pos + 8;
                if (little && is (p + pos, "fmt "))
                {
                    number (body + 2, 2, false);  // channels
                    number (body + 4, 4, false);  // rate
                    number (body + 12, 2, false); // block align
                    number (body + 14, 2, false); // bits
                    if (length >= 18)
                        number (body + 16, 2, false); // the extension's size (WAVE_FORMAT_EXTENSIBLE: 22)
                }
                if (!little && is (p + pos, "COMM"))
                {
                    number (body, 2, true);     // channels
                    number (body + 2, 4, true); // frames
                    number (body + 6, 2, true); // bits
                    number (body + 8, 2, true); // rate exponent
                }
                if (!little && is (p + pos, "SSND"))
                    number (body, 4, true); // offset
                if (is (p + pos, "id3 ") || is (p + pos, "ID3 "))
                    id3v2 (body);
                // Stops before a length larger than the whole file is added to pos. A smaller one
                // that still overruns ends at the loop's own test.
                if (length > size)
                    break;
                pos += 8 + length + (length & 1);
            }
        }

        // Walks the metadata blocks from just after the four-byte marker, then searches for audio
        // frames from where the last block ends.
        void flac()
        {
            size_t pos = 4;
            for (; pos + 4 <= size;)
            {
                const auto length = (size_t)(p[pos + 1] << 16 | p[pos + 2] << 8 | p[pos + 3]);
                number (pos, 4, true); // the last-block flag, the type and the length
                // The length alone, so that it can be damaged while the block keeps its type and
                // its last-block flag.
                number (pos + 1, 3, true);
                piece (pos, 4 + length);
                const auto body = pos + 4;
                if ((p[pos] & 0x7f) == 0)
                {
                    number (body + 10, 3, true); // rate, channels, bits
                    // The sample count has 36 bits, so these four bytes hold the last four bits of
                    // the sample size and the top 28 of the count.
                    number (body + 13, 4, true); // total samples
                }
                if ((p[pos] & 0x7f) == 6)
                    pictures (body, juce::jmin (size, body + length));
                if ((p[pos] & 0x80) != 0)
                {
                    // Moves past the last block too, because the frame search below starts at pos.
                    pos += 4 + length;
                    break;
                }
                pos += 4 + length;
            }

            // The first frames: their block size and rate codes, channels and sample size, and whole frames.
            std::vector<size_t> frames;
            // The mask accepts both f8 and f9, the fixed and variable block size forms of the sync
            // code. Sixteen bytes must remain for flacFrameSamples, which filters out chance
            // matches.
            for (; pos + 16 <= size && frames.size() < 5; ++pos)
                if (p[pos] == 0xff && (p[pos + 1] & 0xfe) == 0xf8 && sx::flacFrameSamples (p + pos, 16) > 0)
                    frames.push_back (pos);
            for (size_t i = 0; i < frames.size(); ++i)
            {
                number (frames[i] + 2, 2, true);
                // A frame's end is known only from the start of the next, so five starts give at
                // most four pieces.
                if (i + 1 < frames.size())
                    piece (frames[i], frames[i + 1] - frames[i]);
            }
        }

        void mpeg()
        {
            id3v2 (0);
            // The tag's size leaves out its own ten-byte header, hence the 10. A size that points
            // past the end simply keeps the loop from running.
            size_t pos = size >= 10 && std::memcmp (p, "ID3", 3) == 0 ? 10 + syncsafe (p + 6) : 0;
            // The first frames: their headers, and the Info frame's counts.
            for (int frames = 0; pos + 4 <= size && frames < 4; ++pos)
                if (p[pos] == 0xff && (p[pos + 1] & 0xe0) == 0xe0)
                {
                    number (pos, 4, true);
                    piece (pos, juce::jmin ((size_t)1044, size - pos));
                    // The tag's place depends on the MPEG version and the channel mode, so it is
                    // searched for near the frame's start.
                    for (size_t i = pos + 4; i + 12 <= juce::jmin (size, pos + 200); ++i)
                        if (is (p + i, "Info") || is (p + i, "Xing"))
                        {
                            number (i + 8, 4, true);  // frames
                            number (i + 12, 4, true); // bytes
                        }
                    ++frames;
                    // Jumps ahead so that the next match is not found right beside this one. With
                    // the loop's own step, a match at 1000 resumes the search at 1401.
                    pos += 400;
                }
        }

        // Walks the boxes between from and to, calling itself for containers. The depth limit
        // bounds the recursion on deeply nested input.
        void boxes (size_t from, size_t to, int depth)
        {
            static const char* const containers[] = {"moov", "trak", "mdia", "minf", "stbl", "udta",
                                                     "ilst", "edts", "dinf", "covr", "----"};
            for (size_t pos = from; pos + 8 <= to && depth < 8;)
            {
                const size_t length = be32 (p + pos);
                number (pos, 4, true);
                piece (pos, length);
                const auto* id = p + pos + 4;
                // A child range never reaches beyond its parent's, whatever length the box claims.
                const auto end = juce::jmin (to, pos + juce::jmax ((size_t)8, length));
                for (auto* c : containers)
                    if (is (id, c))
                        boxes (pos + 8, end, depth + 1);
                // This box has four bytes of version and flags before its children, so they start
                // at 12 and not at 8.
                if (is (id, "meta"))
                    boxes (pos + 12, end, depth + 1);
                if (is (id, "stco") || is (id, "co64") || is (id, "stts") || is (id, "stsc") || is (id, "stsd"))
                    number (pos + 12, 4, true); // entry count
                // A common sample size comes before the count here, which puts the count four
                // bytes later than in the tables above.
                if (is (id, "stsz"))
                    number (pos + 16, 4, true);
                if (is (id, "mdhd"))
                    number (pos + 20, 4, true); // time scale
                if (is (id, "mp4a") || is (id, "alac"))
                {
                    number (pos + 24, 2, true); // channels
                    number (pos + 32, 4, true); // rate
                }
                if (is (id, "data"))
                    pictures (pos + 16, end);
                // A length below 8 cannot cover the box's own header, and zero would keep pos in
                // place forever. The special lengths 0 and 1 also end the walk here.
                if (length < 8)
                    break;
                pos += length;
            }
        }
    };

    // Writes the value from its lowest byte up and drops the bits that do not fit: 100000 in two
    // bytes becomes 34464. A syncsafe field takes seven bits a byte, so 300 is stored as 00 00 02
    // 2c. The caller checks that the field lies in the file.
    void setNumber (juce::uint8* p, const NumberField& n, juce::uint32 value)
    {
        for (int i = 0; i < n.bytes; ++i)
        {
            const int shift = n.syncsafe ? 7 * i : 8 * i;
            const auto byte = (juce::uint8) ((value >> shift) & (n.syncsafe ? 0x7f : 0xff));
            p[n.offset + (size_t)(n.bigEndian ? n.bytes - 1 - i : i)] = byte;
        }
    }
} // namespace

// The extension includes its dot and may be in either case. An unknown one, or a file under 12
// bytes, gives an empty Structure, with which mutate can still flip bits and cut.
Structure findStructure (const juce::MemoryBlock& bytes, const juce::String& extension)
{
    Finder f{static_cast<Bytes> (bytes.getData()), bytes.getSize(), {}};
    if (f.size < 12)
        return {};
    const auto ext = extension.toLowerCase();
    if (ext == ".wav")
        f.chunks (true);
    else if (ext == ".aiff")
        f.chunks (false);
    else if (ext == ".flac")
        f.flac();
    else if (ext == ".mp3")
        f.mpeg();
    else if (ext == ".m4a")
        f.boxes (0, f.size, 0);
    return f.s;
}

juce::String mutate (juce::MemoryBlock& bytes, const Structure& structure, juce::Random& random)
{
    juce::StringArray done;
    const int count = 1 + random.nextInt (3);
    // A cut can leave no bytes at all, and anywhere would then divide by zero, so the size is
    // tested before each round.
    for (int m = 0; m < count && bytes.getSize() > 0; ++m)
    {
        // Fetched anew in each round, because setSize and insert can move the block and change its
        // size.
        auto* p = static_cast<juce::uint8*> (bytes.getData());
        const auto size = bytes.getSize();
        // The cast comes before the remainder, so a negative random number cannot give a negative
        // index.
        const auto anywhere = [&] { return (size_t)random.nextInt64() % size; };
        const auto inHeader = [&] { return (size_t)random.nextInt ((int)juce::jmin (size, (size_t)4096)); };

        switch (random.nextInt (6))
        {
            case 5:
            {
                // A picture whose signature is off by one byte, the rest still claiming its format.
                if (structure.pictures.empty())
                    break;
                const auto at = structure.pictures[(size_t)random.nextInt ((int)structure.pictures.size())] +
                                (size_t)random.nextInt (8);
                // The mask runs from 1 to 255 and is never zero, so the byte really changes.
                if (at < size)
                    p[at] ^= (juce::uint8) (1 + random.nextInt (255));
                done.add ("picture byte at " + juce::String ((juce::int64)at));
                break;
            }
            case 0:
            {
                const int bits = 1 + random.nextInt (16);
                for (int b = 0; b < bits; ++b)
                    p[random.nextBool() ? inHeader() : anywhere()] ^= (juce::uint8) (1 << random.nextInt (8));
                done.add ("flip " + juce::String (bits) + " bits");
                break;
            }
            case 1:
            {
                // Cuts either at any point or by at most about a tenth: of 1000 bytes, the second
                // way keeps 900 to 1000.
                const auto keep = random.nextBool() ? anywhere() : size - (size_t)random.nextInt ((int)(size / 10) + 1);
                bytes.setSize (keep);
                done.add ("cut to " + juce::String ((juce::int64)keep));
                break;
            }
            // Two of the six cases lead here, so a number is chosen twice as often as any other
            // damage.
            case 2:
            case 3:
            {
                if (structure.numbers.empty())
                    break;
                const auto& n = structure.numbers[(size_t)random.nextInt ((int)structure.numbers.size())];
                if (n.offset + (size_t)n.bytes > size)
                    break;
                // Shifting a 32-bit value by 32 is undefined, so four bytes are handled apart. Two
                // bytes give 65535, and three give 16777215.
                const juce::uint32 largest = n.bytes == 4 ? 0xffffffffu : (1u << (8 * n.bytes)) - 1;
                // largest / 2 + 1 sets only the top bit, 32768 for two bytes, which is where a
                // signed reading turns negative.
                const juce::uint32 values[] = {0, largest, 1, largest / 2 + 1, 100000, 65500, 65535};
                const auto value = values[random.nextInt (juce::numElementsInArray (values))];
                setNumber (p, n, value);
                done.add ("number at " + juce::String ((juce::int64)n.offset) + " = " + juce::String (value));
                break;
            }
            default:
            {
                if (structure.pieces.empty())
                    break;
                const auto& piece = structure.pieces[(size_t)random.nextInt ((int)structure.pieces.size())];
                // The limit of 1 MiB a piece keeps one call, with its three rounds at most, from
                // adding more than 3 MiB.
                if (piece.offset + piece.size > size || piece.size > (1 << 20))
                    break;
                // Copied out first, because insert can move the very memory that the piece lies
                // in.
                juce::MemoryBlock copy (p + piece.offset, piece.size);
                bytes.insert (copy.getData(), copy.getSize(), piece.offset + piece.size);
                done.add ("piece at " + juce::String ((juce::int64)piece.offset) + " (" +
                          juce::String ((juce::int64)piece.size) + " bytes) twice");
                break;
            }
        }
    }
    // Empty when no round found anything to damage.
    return done.joinIntoString ("; ");
}

} // namespace sxfuzz
