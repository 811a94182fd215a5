#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// True when both paths name one existing file (the same device and inode), whatever the spelling:
// symbolic links, hard links, "..", or another name of a folder on the way.
bool isSameExistingFile (const juce::File& a, const juce::File& b);

// True when the folder of this existing file tells names apart by letter case: the file's name with the case of
// its letters swapped does not lead to it. False when that cannot be told (no such file, no letter in its name),
// so that a caller keeps comparing names without case then.
bool tellsLetterCaseApart (const juce::File& existingFile);

// The device and inode number a path leads to, links followed, as text: equal texts mean one file or folder, so
// it can key a set. Empty when the path names nothing.
juce::String fileIdentity (const juce::File& file);

// True when the path leads (links followed) to a regular file: not a folder, a FIFO or a device,
// whose reading could block or never end.
bool isRegularFile (const juce::String& path);

} // namespace sx
