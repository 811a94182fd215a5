/*
 * Compares paths by the device and inode that stat finds behind them, so links are followed and
 * spelling plays no part. Nothing is cached, and a path that cannot be looked up matches nothing.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace sx
{

bool isSameExistingFile (const juce::File& a, const juce::File& b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool tellsLetterCaseApart (const juce::File& existingFile)
{
    const auto name = existingFile.getFileName();
    juce::String swapped;
    for (auto c : name)
        swapped += juce::CharacterFunctions::isUpperCase (c) ? juce::CharacterFunctions::toLowerCase (c)
                                                             : juce::CharacterFunctions::toUpperCase (c);
    // With no letter to swap, or no file to compare with, the lookup below would prove nothing.
    if (swapped == name || fileIdentity (existingFile).isEmpty())
        return false;
    // For Song.wav this looks up sONG.WAV; a missing sibling or another inode gives true.
    return !isSameExistingFile (existingFile.getSiblingFile (swapped), existingFile);
}

juce::String fileIdentity (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return juce::String ((juce::uint64)info.st_dev) + ":" + juce::String ((juce::uint64)info.st_ino);
}

bool isRegularFile (const juce::String& path)
{
    struct stat info
    {
    };
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

} // namespace sx
