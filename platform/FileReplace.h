#pragma once

#include "platform/HeldFolder.h"

#include <juce_core/juce_core.h>

namespace sx
{

// What a safe replace of a user's file needs from the file system, done with POSIX calls because
// JUCE's copy ignores write errors and its move falls back to a non-atomic copy.

// The file a path finally names, with every symbolic link followed; the path itself when that
// cannot be resolved.
juce::File resolveSymbolicLinks (const juce::File& file);

// Copies everything from `in`, from its current offset on, to `out`, checking every write, and flushes `out` to
// disk.
bool copyContentsDurably (int in, int out);

// A new file for work in progress, made in the folder under a name that held nothing before (O_EXCL): never a
// file or link that was already there. While it lives it holds an advisory lock, which tells it from a leftover
// of an interrupted run. It is removed when it goes out of scope, unless it has taken its target's place.
class ExclusiveTemporary final
{
public:
    ExclusiveTemporary (const HeldFolder& folder, const juce::String& name);
    ~ExclusiveTemporary();

    bool valid() const noexcept { return fd.valid(); }
    int descriptor() const noexcept { return fd.get(); }

    // Its path, for readers and writers that only take one.
    juce::File file() const { return folder.entry (name); }

    // Replaces the folder's entry targetName with this file in one rename, after giving it the target's permission
    // bits (and owner, where allowed) and flushing it to disk; the folder is flushed afterwards. When the target is
    // gone, it simply takes its name. Fails, leaving both as they were, when the temporary's name no longer leads to
    // the file made here.
    bool replace (const juce::String& targetName);

private:
    const HeldFolder& folder;
    juce::String name;
    UniqueFd fd;
    bool placed = false;

    JUCE_DECLARE_NON_COPYABLE (ExclusiveTemporary)
};

// Removes the folder's entry `name` when it is a temporary left by an interrupted run: a regular file that no
// living ExclusiveTemporary holds.
void removeLeftoverTemporary (const HeldFolder& folder, const juce::String& name);

// Replaces target with replacement in one rename, after giving replacement the target's
// permission bits (and owner, where allowed) and flushing it to disk; the folder entry is flushed
// afterwards. When target is gone, replacement simply takes its name. On failure both stay as
// they were.
bool replaceFileDurably (const juce::File& replacement, const juce::File& target);

} // namespace sx
