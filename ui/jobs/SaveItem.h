#pragma once

#include "sheet/TagSheet.h"

namespace sx
{

// One track handed to the save job: its id, its file and a copy of its edited sheet.
struct SaveItem
{
    int trackId = 0;
    juce::String path;
    TagSheet sheet;
};

} // namespace sx
