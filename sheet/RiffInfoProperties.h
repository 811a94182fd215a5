#pragma once

#include <taglib/tpropertymap.h>

namespace TagLib::RIFF::Info
{
class Tag;
}

namespace sx
{

// The keys a RIFF INFO chunk holds for the sheet (title, artist, album, comment, genre, date, track number),
// each in its own INFO field, written one at a time so that the chunk's other fields stay as they were.

// Gives the key's INFO field the value, or removes it when the value is empty; keys INFO has no field for
// are left out. The track number keeps only its leading number, as INFO readers expect; the date is written
// whole.
void setInfoProperty (TagLib::RIFF::Info::Tag& tag, const TagLib::String& key, const TagLib::String& value);

// True when the key has an INFO field.
bool infoHoldsKey (const TagLib::String& key);

} // namespace sx
