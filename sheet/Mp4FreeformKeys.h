#pragma once

#include <taglib/tpropertymap.h>

namespace TagLib
{
class File;
}

namespace sx
{

// TagLib 1.13's MP4 property map has no atom for some of the sheet's keys (FEATURING, INITIALKEY).
// Those travel as iTunes free-form atoms ("----:com.apple.iTunes:NAME"). Both calls do nothing
// for files that are not MP4.

// Adds the sheet keys the map lacks from their free-form atoms.
void addMp4FreeformProperties (TagLib::File& file, TagLib::PropertyMap& map);

// Stores the sheet keys of `wanted` that setProperties() returned in `ignored` as free-form atoms,
// and removes the free-form atoms of the sheet keys `wanted` no longer holds.
void storeMp4FreeformProperties (TagLib::File& file, const TagLib::PropertyMap& wanted,
                                 const TagLib::PropertyMap& ignored);

} // namespace sx
