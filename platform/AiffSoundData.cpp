/*
 * Steps from one chunk header to the next inside the FORM container and turns the SSND header into
 * absolute stream offsets; a later SSND replaces an earlier one.
 */
#include "platform/AiffSoundData.h"

namespace sx
{

namespace
{
    int chunkName (const char (&name)[5])
    {
        // Packed little-endian to match readInt, though the sizes in the file are big-endian.
        return (int)juce::ByteOrder::littleEndianInt (name);
    }

    // The version of AIFF-C, the only one besides 0 that an FVER chunk may give.
    constexpr int aiffCVersion = (int)0xa2805140;
} // namespace

std::optional<AiffSoundData> findAiffSoundData (juce::InputStream& in)
{
    if (!in.setPosition (0) || in.readInt() != chunkName ("FORM"))
        return {};
    const auto formLength = in.readIntBigEndian();
    const auto formEnd = in.getPosition() + formLength;
    const auto type = in.readInt();
    if (type != chunkName ("AIFF") && type != chunkName ("AIFC"))
        return {};

    std::optional<AiffSoundData> found;
    while (in.getPosition() < formEnd && !in.isExhausted())
    {
        const auto name = in.readInt();
        // Unsigned, so a claim of 2 GB or more cannot turn negative and send the walk backwards.
        const auto length = (juce::uint32)in.readIntBigEndian();
        const auto chunkEnd = in.getPosition() + length;

        if (name == chunkName ("FVER"))
        {
            const auto version = in.readIntBigEndian();
            if (version != 0 && version != aiffCVersion)
                break; // so does JUCE's walk
        }
        else if (name == chunkName ("SSND"))
        {
            const auto offset = in.readIntBigEndian();
            const auto total = in.getTotalLength();
            // The 4 skips the block size field: with chunk data at 46 and offset 0, samples start
            // at 54. A negative total means unknown length.
            found = AiffSoundData{in.getPosition() + 4 + offset, total >= 0 ? juce::jmin (chunkEnd, total) : chunkEnd};
        }
        // Chunks start on even offsets: an end of 51 moves to 52.
        in.setPosition (chunkEnd + (chunkEnd & 1));
    }
    return found;
}

} // namespace sx
