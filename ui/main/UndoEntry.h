#pragma once

#include "sheet/TagSheet.h"

#include <vector>

namespace sx::ui
{

// One track's edited sheet in an undo snapshot.
struct UndoEntry
{
    int trackId = 0;
    TagSheet sheet;
    int olderGeneration = 0; // the snapshot that held the track before this one did
};

// One undo step. It stands for every listed track's sheet as it was when the step was taken, but holds only the
// tracks that have changed since: a track's sheet goes in at its first change after the step, and every other
// track is still as it was then. So a step costs what changed, however long the list.
struct UndoSnapshot
{
    int generation = 0; // unique while the main view lives
    std::vector<UndoEntry> entries;

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    size_t size() const { return entries.size(); }
    const UndoEntry& operator[] (size_t i) const { return entries[i]; }
};

} // namespace sx::ui
