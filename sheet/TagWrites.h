#pragma once

#include "sheet/PropertyChanges.h"

namespace TagLib
{
class File;
}

namespace sx
{

// The sheet's properties as reading sees them: the file's property map, with the credits of involved-people
// lists and the MP4 free-form atoms it lacks.
TagLib::PropertyMap sheetPropertiesOf (TagLib::File& file);

// Writes the changes into every tag of the file that holds the sheet, each through its own format's API, and
// leaves every other property of every tag as it was: the ID3v2 tag of MP3, WAV and AIFF files and the APEv2
// tag an MP3 already has, the INFO chunk of WAV files, the Vorbis comment of FLAC files, the MP4 atoms. The
// ID3v2 tag of an MP3 or WAV and the INFO chunk of a WAV that hold nothing yet first get the properties the
// file reads as from its other tag, so that the next read, which takes the ID3v2 tag first, finds them.
void writeChangedProperties (TagLib::File& file, const PropertyChanges& changes, const TagLib::PropertyMap& current);

} // namespace sx
