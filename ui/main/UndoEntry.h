#pragma once

#include "sheet/TagSheet.h"

namespace sx::ui
{

// One track's edited sheet in an undo snapshot.
struct UndoEntry
{
    int trackId = 0;
    TagSheet sheet;
};

} // namespace sx::ui
