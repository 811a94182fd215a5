#pragma once

#include <taglib/tpropertymap.h>

namespace TagLib::Ogg
{
class XiphComment;
}

namespace sx
{

// Gives one field of a Vorbis comment (FLAC) the value in place of all its values, or removes the field when
// the value is empty. The comment's other fields, and every value of them, stay as they were.
void setXiphProperty (TagLib::Ogg::XiphComment& comment, const TagLib::String& key, const TagLib::String& value);

} // namespace sx
