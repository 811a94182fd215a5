#pragma once

#include "platform/UniqueFd.h"

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace sx
{

// A folder held open by a descriptor while work goes on inside it: entries are made, checked, renamed and removed
// relative to the folder itself, so they stay in it when the folder is renamed or moved meanwhile, and the work can
// tell that its path no longer leads there. Names given to it are entries of the folder, never paths.
class HeldFolder final
{
public:
    explicit HeldFolder (const juce::File& folder);

    bool valid() const noexcept { return fd.valid(); }
    int descriptor() const noexcept { return fd.get(); }
    const juce::File& path() const noexcept { return folder; }

    // True while the folder's path still leads to this folder: false once it was renamed, moved or removed.
    bool isStillAt() const;

    // The entry of that name, for code that can only take a path.
    juce::File entry (const juce::String& name) const;

    // Removes the entry, when it is not a folder.
    bool removeEntry (const juce::String& name) const;

    // Removes the entry when it is the very file `fileFd` is open on; anything else of that name stays.
    bool removeIfSameFile (const juce::String& name, int fileFd) const;

private:
    juce::File folder;
    UniqueFd fd;
};

// True when the descriptor is open on the file `other` describes (the same device and inode).
bool isSameFileAs (int fd, const struct stat& other);

} // namespace sx
