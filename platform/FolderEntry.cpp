/*
 * Joins a folder and a single entry name into a path without interpreting the name, so one
 * starting with "~" stays an ordinary entry.
 */
#include "platform/FolderEntry.h"

namespace sx
{

juce::File entryOfFolder (const juce::File& folder, const juce::String& name)
{
    jassert (!name.containsChar ('/'));
    return juce::File::createFileWithoutCheckingPath (juce::File::addTrailingSeparator (folder.getFullPathName()) +
                                                      name);
}

juce::File siblingNamed (const juce::File& file, const juce::String& name)
{
    return entryOfFolder (file.getParentDirectory(), name);
}

} // namespace sx
