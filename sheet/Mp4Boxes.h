#pragma once

namespace TagLib
{
class File;
}

namespace sx
{

// False when an MP4 file's boxes, as TagLib reads them, are not whole: a box that runs past its parent or
// the file, or a chunk offset table ("stco", "co64") that claims more entries than its box holds. TagLib's
// writer trusts both: a "free" box claiming 4 GB after the tag makes it allocate that much padding, and an
// offset count of 0x7fffffff keeps it rewriting entries for minutes. True for files of every other type.
bool mp4BoxesAreWhole (TagLib::File& file);

} // namespace sx
