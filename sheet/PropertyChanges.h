#pragma once

#include "sheet/TagSheet.h"

#include <taglib/tpropertymap.h>

#include <vector>

namespace sx
{

// One property a save writes: the key gets the one value, or loses every value when the value is empty.
struct PropertyChange
{
    TagLib::String key;
    TagLib::String value;
};

using PropertyChanges = std::vector<PropertyChange>;

// The properties a save of `wanted` writes into a file whose properties read as `current` and give the sheet
// `onFile`: only the fields whose trimmed text differs from what the file reads as. Title and featuring travel
// together (the title carries the featuring suffix), and so do the track number and total; a separate
// TRACKTOTAL is folded into the track number whenever the file has one.
PropertyChanges changedProperties (const TagSheet& onFile, const TagSheet& wanted, const TagLib::PropertyMap& current);

} // namespace sx
