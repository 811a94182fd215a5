#include "platform/FlacStreamInfo.h"

namespace sx
{

namespace
{
    // Bits a sample by the frame header's sample size code; 0: given by STREAMINFO (or reserved).
    constexpr int bitsForCode[8] = {0, 8, 12, 0, 16, 20, 24, 32};
} // namespace

bool fitStreamInfoToFrame (uint8_t* streamInfo, const uint8_t* frame, size_t frameSize)
{
    if (frameSize < 4 || frame[0] != 0xff || (frame[1] & 0xfe) != 0xf8)
        return false;

    const int assignment = frame[3] >> 4;
    if (assignment > 10)
        return false;
    const int channels = assignment < 8 ? assignment + 1 : 2; // 8 to 10: stereo as left/side, side/right, mid/side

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
    if (frameSize < 5 || frame[0] != 0xff || (frame[1] & 0xfe) != 0xf8)
        return 0;

    const int code = frame[2] >> 4;
    if (code == 1)
        return 192;
    if (code >= 2 && code <= 5)
        return 576 << (code - 2);
    if (code >= 8)
        return 256 << (code - 8);
    if (code == 0)
        return 0;

    // 6 and 7: the size minus one follows the frame or sample number, coded in 1 to 7 bytes as in UTF-8.
    int ones = 0;
    while (ones < 8 && (frame[4] & (0x80 >> ones)) != 0)
        ++ones;
    if (ones == 1 || ones == 8) // a continuation byte, or no length at all
        return 0;
    const int numberBytes = ones == 0 ? 1 : ones;
    const size_t at = 4 + (size_t)numberBytes;
    if (code == 6)
        return at < frameSize ? frame[at] + 1 : 0;
    return at + 1 < frameSize ? ((frame[at] << 8) | frame[at + 1]) + 1 : 0;
}

} // namespace sx
