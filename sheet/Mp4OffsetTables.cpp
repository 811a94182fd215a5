/*
 * Compares the entry count each chunk offset table claims with the room its box has, and stops at
 * the first that claims too much.
 */
#include "sheet/Mp4OffsetTables.h"

#include <taglib/mp4atom.h>
#include <taglib/mp4file.h>

namespace sx
{

bool offsetTablesFitTheirBoxes (TagLib::File& file)
{
    if (dynamic_cast<TagLib::MP4::File*> (&file) == nullptr)
        return true;

    // A full box: size and name, version and flags, the entry count, then the entries.
    constexpr long countOffset = 12, entriesOffset = 16;
    const struct
    {
        const char* name;
        long entryBytes;
    } tables[] = {{"stco", 4}, {"co64", 8}};

    TagLib::MP4::Atoms atoms (&file);
    auto* moov = atoms.find ("moov");
    if (moov == nullptr)
        return true;
    for (const auto& table : tables)
        for (const auto* box : moov->findall (table.name, true))
        {
            file.seek (box->offset + countOffset);
            const auto count = (long)file.readBlock (4).toUInt();
            // A 32-byte "co64" holds (32 - 16) / 8 = 2 entries, so a count of 3 is refused;
            // dividing avoids the overflow that multiplying a huge count could cause.
            if (box->length < entriesOffset || (box->length - entriesOffset) / table.entryBytes < count)
                return false;
        }
    return true;
}

} // namespace sx
