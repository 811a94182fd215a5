#pragma once

#include <taglib/tpropertymap.h>

namespace TagLib::APE
{
class Tag;
}

namespace sx
{

// Gives one property of an APEv2 tag the value in its own item, which keeps the letter case of its key; an
// empty value removes the item. The tag's other items stay as they were.
void setApeProperty (TagLib::APE::Tag& tag, const TagLib::String& key, const TagLib::String& value);

} // namespace sx
