#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

enum class RenameOutcome
{
    renamed,
    targetExists, // the new name was taken; nothing was touched
    nameTooLong,  // the file system takes no name that long; nothing was touched
    failed        // nothing was touched
};

// Gives a file a new name in one step that never replaces whatever holds the new name, even a file that appears
// between a check and the rename (JUCE's move deletes an existing target first). Uses renameat2 with
// RENAME_NOREPLACE, and a hard link then an unlink of the old name where the file system lacks it.
RenameOutcome renameWithoutReplacing (const juce::File& from, const juce::File& to);

// The fallback on its own: link() refuses an existing name atomically, then the old name goes.
RenameOutcome renameByHardLink (const juce::File& from, const juce::File& to);

} // namespace sx
