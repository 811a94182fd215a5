#pragma once

#include <taglib/tpropertymap.h>

namespace TagLib
{
class File;
namespace ID3v2
{
    class Tag;
}
} // namespace TagLib

namespace sx
{

// The ID3v2 tag of an MP3, WAV or AIFF file, or nullptr for other containers and for an MP3 without one
// when create is false. WAV and AIFF files always hand one out.
TagLib::ID3v2::Tag* id3v2TagOf (TagLib::File& file, bool create);

// One property of an ID3v2 tag written through its frames, so that every other frame stays as it was:
// TagLib's generic setProperties() rebuilds the frames it cannot map one to one (lyrics and comments with
// languages, involved-people lists, multi-value text) and loses their languages and descriptions.

// Gives the key the one value in the frames that hold it now, updated in place (the first keeps its
// language, description and encoding, the others go), or in a new frame; an empty value removes them.
// The credits of an involved-people list (TIPL, IPLS in ID3v2.3) are updated in their own entry of the
// list, whatever the letter case of its role, and the other roles and people of the list stay.
void setId3v2Property (TagLib::ID3v2::Tag& tag, const TagLib::String& key, const TagLib::String& value);

// Adds the key's values in a new frame unless a frame already holds the key.
void addId3v2PropertyIfAbsent (TagLib::ID3v2::Tag& tag, const TagLib::String& key, const TagLib::StringList& values);

// Adds to the map the credits of the tag's involved-people lists whose roles TagLib only knows in upper case
// ("producer", "Engineer"), for the keys the map lacks.
void addInvolvedPeople (const TagLib::ID3v2::Tag& tag, TagLib::PropertyMap& map);

} // namespace sx
