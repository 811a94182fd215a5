#include "platform/FlacStreamInfo.h"

extern "C"
{
#include <libavutil/crc.h>
}

#include <cstring>

namespace sx
{

namespace
{
    // Bits a sample by the frame header's sample size code; 0: given by STREAMINFO (or reserved).
    constexpr int bitsForCode[8] = {0, 8, 12, 0, 16, 20, 24, 32};
    constexpr int reservedSampleSizeCode = 3;
    constexpr int highestChannelAssignment = 10; // 8 to 10: stereo as left/side, side/right, mid/side
    constexpr int invalidSampleRateCode = 15;
    constexpr size_t crc16Size = 2;

    bool startsWithSyncCode (const uint8_t* frame, size_t frameSize)
    {
        // 14 bits of sync code, a reserved 0 and the blocking strategy.
        return frameSize >= 2 && frame[0] == 0xff && (frame[1] & 0xfe) == 0xf8;
    }

    struct FrameHeader
    {
        size_t length = 0; // with its CRC-8; 0 when the bytes are no whole header
        int samples = 0;
        uint64_t number = 0;   // the frame's number, or with a variable block size its first sample's
        bool variable = false; // the blocking strategy: variable block sizes
    };

    // A FLAC frame header: sync code, block size and sample rate codes, channels, sample size, the frame or sample
    // number coded as in UTF-8, the block size and rate where the codes put them after it, and a CRC-8 of it all.
    FrameHeader readHeader (const uint8_t* frame, size_t frameSize)
    {
        if (frameSize < 5 || !startsWithSyncCode (frame, frameSize))
            return {};

        const int blockCode = frame[2] >> 4;
        const int rateCode = frame[2] & 0x0f;
        const int assignment = frame[3] >> 4;
        const int sampleSizeCode = (frame[3] >> 1) & 7;
        if (blockCode == 0 || rateCode == invalidSampleRateCode || assignment > highestChannelAssignment ||
            sampleSizeCode == reservedSampleSizeCode || (frame[3] & 1) != 0)
            return {};

        // The number takes 1 to 7 bytes: the leading ones of its first byte say how many (none: one byte).
        int ones = 0;
        while (ones < 8 && (frame[4] & (0x80 >> ones)) != 0)
            ++ones;
        if (ones == 1 || ones == 8) // a continuation byte, or no length at all
            return {};
        const size_t numberBytes = ones == 0 ? 1 : (size_t)ones;
        size_t at = 4 + numberBytes;
        if (at > frameSize)
            return {};
        uint64_t number = ones == 0 ? frame[4] : (uint64_t)(frame[4] & (0x7f >> ones));
        for (size_t i = 5; i < at; ++i)
        {
            if ((frame[i] & 0xc0) != 0x80)
                return {};
            number = (number << 6) | (frame[i] & 0x3f);
        }

        int samples = 0;
        if (blockCode == 1)
            samples = 192;
        else if (blockCode <= 5)
            samples = 576 << (blockCode - 2);
        else if (blockCode >= 8)
            samples = 256 << (blockCode - 8);
        else
        {
            const size_t sizeBytes = blockCode == 6 ? 1 : 2;
            if (at + sizeBytes > frameSize)
                return {};
            samples = (sizeBytes == 1 ? frame[at] : (frame[at] << 8) | frame[at + 1]) + 1;
            at += sizeBytes;
        }

        if (rateCode == 12)
            at += 1;
        else if (rateCode == 13 || rateCode == 14)
            at += 2;

        // The CRC-8 follows; run over the header with it, the check leaves 0.
        if (at + 1 > frameSize || av_crc (av_crc_get_table (AV_CRC_8_ATM), 0, frame, at + 1) != 0)
            return {};
        return {at + 1, samples, number, (frame[1] & 1) != 0};
    }

    // FLAC's CRC-16 (polynomial 0x8005, most significant bit first, no reflection), sixteen bytes a step: table k
    // holds the CRC of a byte followed by k zero bytes, so the lookups of a step are independent. A 4-minute file's
    // frames are checked in a few milliseconds, several times faster than with a table of one byte a step.
    constexpr size_t sliceBytes = 16;

    struct Crc16Tables
    {
        uint16_t t[sliceBytes][256] = {};

        constexpr Crc16Tables()
        {
            for (int b = 0; b < 256; ++b)
            {
                unsigned crc = (unsigned)b << 8;
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1;
                t[0][b] = (uint16_t)crc;
            }
            for (size_t k = 1; k < sliceBytes; ++k)
                for (int b = 0; b < 256; ++b)
                    t[k][b] = (uint16_t)((t[k - 1][b] << 8) ^ t[0][t[k - 1][b] >> 8]);
        }
    };

    constexpr Crc16Tables crc16Tables;

    unsigned crc16 (unsigned crc, const uint8_t* bytes, size_t size)
    {
        const auto& t = crc16Tables.t;
        for (; size >= sliceBytes; size -= sliceBytes, bytes += sliceBytes)
            crc = t[15][bytes[0] ^ (crc >> 8)] ^ t[14][bytes[1] ^ (crc & 0xff)] ^ t[13][bytes[2]] ^ t[12][bytes[3]] ^
                  t[11][bytes[4]] ^ t[10][bytes[5]] ^ t[9][bytes[6]] ^ t[8][bytes[7]] ^ t[7][bytes[8]] ^
                  t[6][bytes[9]] ^ t[5][bytes[10]] ^ t[4][bytes[11]] ^ t[3][bytes[12]] ^ t[2][bytes[13]] ^
                  t[1][bytes[14]] ^ t[0][bytes[15]];
        for (; size > 0; --size, ++bytes)
            crc = ((crc << 8) ^ t[0][(crc >> 8) ^ *bytes]) & 0xffff;
        return crc;
    }
} // namespace

bool fitStreamInfoToFrame (uint8_t* streamInfo, const uint8_t* frame, size_t frameSize)
{
    if (frameSize < 4 || !startsWithSyncCode (frame, frameSize))
        return false;

    const int assignment = frame[3] >> 4;
    if (assignment > highestChannelAssignment)
        return false;
    const int channels = assignment < 8 ? assignment + 1 : 2;

    int bits = bitsForCode[(frame[3] >> 1) & 7];
    if (bits == 0)
        bits = (((streamInfo[12] & 1) << 4) | (streamInfo[13] >> 4)) + 1;

    // Block sizes 16 to 65535, frame sizes unknown.
    const uint8_t sizes[10] = {0x00, 0x10, 0xff, 0xff, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < sizeof (sizes); ++i)
        streamInfo[i] = sizes[i];

    streamInfo[12] = (uint8_t)((streamInfo[12] & 0xf0) | ((channels - 1) << 1) | ((bits - 1) >> 4));
    streamInfo[13] = (uint8_t)((streamInfo[13] & 0x0f) | (((bits - 1) & 0x0f) << 4));
    return true;
}

int flacFrameSamples (const uint8_t* frame, size_t frameSize)
{
    return readHeader (frame, frameSize).samples;
}

bool isWholeFlacFrame (const uint8_t* frame, size_t frameSize)
{
    // The CRC-16 covers everything before it; run over the frame with it, the check leaves 0.
    const auto header = readHeader (frame, frameSize);
    return header.length > 0 && frameSize >= header.length + crc16Size && crc16 (0, frame, frameSize) == 0;
}

namespace
{
    // How far into the frames the first one may end, and how far from the end the last one may start; larger
    // than any frame an encoder writes.
    constexpr size_t firstFrameSearch = 1 << 22;
    constexpr size_t lastFrameSearch = 1 << 22;

    // The offset of the first frame after the metadata blocks; 0 when the blocks do not add up.
    size_t framesOffset (const uint8_t* file, size_t size)
    {
        if (size < 8 || std::memcmp (file, "fLaC", 4) != 0)
            return 0;
        size_t pos = 4;
        for (bool last = false; !last;)
        {
            if (size - pos < 4)
                return 0;
            last = (file[pos] & 0x80) != 0;
            const auto length = (size_t)((file[pos + 1] << 16) | (file[pos + 2] << 8) | file[pos + 3]);
            if (length > size - pos - 4)
                return 0;
            pos += 4 + length;
        }
        return pos;
    }

    bool startsWithWholeFlacFrame (const uint8_t* bytes, size_t size, size_t searchLimit)
    {
        const auto header = readHeader (bytes, size);
        if (header.length == 0)
            return false;

        // The frame ends where the next whole header starts (of the same blocking strategy), or at the end; the CRC-16
        // is carried along from one candidate end to the next.
        const size_t limit = size < searchLimit ? size : searchLimit;
        unsigned crc = 0;
        size_t checked = 0;
        for (size_t at = header.length + crc16Size; at <= limit; ++at)
        {
            if (at < size)
            {
                const auto* next = static_cast<const uint8_t*> (std::memchr (bytes + at, 0xff, limit - at));
                if (next == nullptr)
                    at = limit;
                else
                    at = (size_t)(next - bytes);
            }
            const bool candidate = at == size || (at + 1 < size && bytes[at + 1] == bytes[1] &&
                                                  readHeader (bytes + at, size - at).length > 0);
            if (!candidate)
                continue;
            crc = crc16 (crc, bytes + checked, at - checked);
            checked = at;
            if (crc == 0)
                return true;
        }
        return false;
    }
} // namespace

bool flacAudioStartsWithWholeFrame (const uint8_t* file, size_t size)
{
    const auto offset = framesOffset (file, size);
    return offset > 0 && startsWithWholeFlacFrame (file + offset, size - offset, firstFrameSearch);
}

int64_t flacSamplesByLastFrame (const uint8_t* file, size_t size)
{
    const auto offset = framesOffset (file, size);
    if (offset == 0)
        return -1;
    const auto first = readHeader (file + offset, size - offset);
    if (first.length == 0)
        return -1;

    // Walking back from the end, each header found ends the frame before it; the first frame found whole (a last
    // frame cut short is not) says where the samples end.
    const size_t stop = size - offset > lastFrameSearch ? size - lastFrameSearch : offset;
    size_t end = size;
    for (size_t at = size - 2; at + 1 > stop; --at)
    {
        if (file[at] != 0xff || file[at + 1] != file[offset + 1])
            continue;
        const auto header = readHeader (file + at, end - at);
        if (header.length == 0)
            continue;
        if (isWholeFlacFrame (file + at, end - at))
        {
            const auto start = header.variable ? header.number : header.number * (uint64_t)first.samples;
            return (int64_t)(start + (uint64_t)header.samples);
        }
        end = at;
    }
    return -1;
}

} // namespace sx
