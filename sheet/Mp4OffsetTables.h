#pragma once

namespace TagLib
{
class File;
}

namespace sx
{

// True unless an MP4 chunk offset table ("stco", "co64") claims more entries than its box holds.
// TagLib rewrites every claimed entry when a tag grows, so a damaged count of 0x7fffffff would keep it
// writing for minutes; such a file is not saved. True for files of every other type.
bool offsetTablesFitTheirBoxes (TagLib::File& file);

} // namespace sx
