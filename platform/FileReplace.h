#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// What a safe replace of a user's file needs from the file system, done with POSIX calls because
// JUCE's copy ignores write errors and its move falls back to a non-atomic copy.

// The file a path finally names, with every symbolic link followed; the path itself when that
// cannot be resolved.
juce::File resolveSymbolicLinks (const juce::File& file);

// Copies source to a new file dest (which must not exist yet), checking every write and flushing
// the copy to disk. A failed copy removes what it wrote.
bool copyFileDurably (const juce::File& source, const juce::File& dest);

// Replaces target with replacement in one rename, after giving replacement the target's
// permission bits (and owner, where allowed) and flushing it to disk; the folder entry is flushed
// afterwards. When target is gone, replacement simply takes its name. On failure both stay as
// they were.
bool replaceFileDurably (const juce::File& replacement, const juce::File& target);

} // namespace sx
