#pragma once

#include <taglib/tpropertymap.h>

namespace TagLib::MP4
{
class Tag;
}

namespace sx
{

// The sheet's keys in an MP4 tag, one atom each. TagLib 1.13's MP4 property map has no atom for some of them
// (FEATURING, INITIALKEY): those travel as iTunes free-form atoms ("----:com.apple.iTunes:NAME"). Other
// taggers write free-form names in their own letter case ("----:com.apple.iTunes:Engineer"), which TagLib's
// item map keeps apart: a free-form atom counts whatever its case.

// Adds the sheet keys the map lacks from their free-form atoms in any letter case.
void addMp4FreeformProperties (const TagLib::MP4::Tag& tag, TagLib::PropertyMap& map);

// Gives the key's atom the value, in place and in the atom's own letter case when the tag has one; an empty
// value removes it (in every letter case). The tag's other atoms stay as they were.
void setMp4Property (TagLib::MP4::Tag& tag, const TagLib::String& key, const TagLib::String& value);

} // namespace sx
