/*
 * Measures file names in UTF-8 bytes against the limit of the folder they go into, and builds
 * hidden sibling names that are shortened only when the plain form exceeds it.
 */
#include "platform/FileNameLimit.h"

#include "platform/FolderEntry.h"

#include <climits>
#include <unistd.h>

namespace sx
{
namespace
{
    int bytesOf (const juce::String& text)
    {
        return (int)text.getNumBytesAsUTF8();
    }

    // The longest beginning of the text, in whole characters, that takes at most maxBytes.
    juce::String leadingBytes (const juce::String& text, int maxBytes)
    {
        int used = 0, characters = 0;
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p, ++characters)
        {
            // The character that crosses the limit is not counted, since the break skips the
            // increment.
            used += (int)juce::CharPointer_UTF8::getBytesRequiredFor (*p);
            if (used > maxBytes)
                break;
        }
        return text.substring (0, characters);
    }
} // namespace

int maxFileNameBytes (const juce::File& folder)
{
    const auto limit = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    // pathconf gives -1 on an error or when there is no limit.
    return limit > 0 ? (int)juce::jmin (limit, (long)INT_MAX) : NAME_MAX;
}

bool fileNameFits (const juce::File& file)
{
    return bytesOf (file.getFileName()) <= maxFileNameBytes (file.getParentDirectory());
}

juce::File hiddenSiblingFor (const juce::File& file, const juce::String& marker)
{
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    const auto sibling = siblingNamed (file, "." + stem + marker + extension);
    const auto limit = maxFileNameBytes (file.getParentDirectory());
    if (bytesOf (sibling.getFileName()) <= limit)
        return sibling;

    // The unsigned cast and the padding keep the tag at nine bytes for any hash.
    const auto tag = "~" + juce::String::toHexString ((juce::uint32)file.getFileName().hashCode()).paddedLeft ('0', 8);
    // With limit 255, ".sondrix" and ".wav", 255 - (1 + 9 + 8 + 4) leaves 233 bytes for the stem.
    const auto room = limit - bytesOf ("." + tag + marker + extension);
    return siblingNamed (file, "." + leadingBytes (stem, juce::jmax (0, room)) + tag + marker + extension);
}

} // namespace sx
