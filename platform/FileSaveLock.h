#pragma once

#include "platform/HeldFolder.h"

namespace sx
{

// Saves of one file follow one another, in this process and in others: each holds an advisory lock (flock) on the
// file while it copies, checks and replaces it. A save replaces the file by renaming its copy over the name, so
// the lock lives on the file that was there; a save that waited and then finds the name leading to another file
// waits again, on that one.
class FileSaveLock final
{
public:
    enum class State
    {
        locked,
        missing,    // the name leads to nothing
        unreadable, // not a regular file, or it cannot be opened
        busy        // another save held the file for the whole wait
    };

    // Waits at most waitMs for the lock on the folder's entry `name`.
    FileSaveLock (const HeldFolder& folder, const juce::String& name, int waitMs);

    State state() const noexcept { return current; }

    // The locked file, open for reading at its start.
    int descriptor() const noexcept { return fd.get(); }

private:
    UniqueFd fd;
    State current = State::missing;
};

} // namespace sx
