/*
 * Checks an MP4 file's box structure in two stages. The box tree is walked first, each box against
 * its parent; the offset tables under "moov" are read after that, from boxes the walk has found to
 * lie inside the file.
 */
#include "sheet/Mp4Boxes.h"

#include <taglib/mp4atom.h>
#include <taglib/mp4file.h>

namespace sx
{
namespace
{
    // A box header: its size and name.
    constexpr long headerBytes = 8;

    bool fitWithin (const TagLib::MP4::AtomList& boxes, long end)
    {
        // The length is compared with the room left before offset and length are added for the
        // children, so a huge claimed length cannot overflow that sum.
        for (const auto* box : boxes)
            if (box->length < headerBytes || box->offset < 0 || box->length > end - box->offset ||
                !fitWithin (box->children, box->offset + box->length))
                return false;
        return true;
    }

    bool offsetTablesFit (TagLib::File& file, TagLib::MP4::Atom& moov)
    {
        // A full box: size and name, version and flags, the entry count, then the entries.
        constexpr long countOffset = 12, entriesOffset = 16;
        const struct
        {
            const char* name;
            long entryBytes;
        } tables[] = {{"stco", 4}, {"co64", 8}};

        for (const auto& table : tables)
            for (const auto* box : moov.findall (table.name, true))
            {
                file.seek (box->offset + countOffset);
                const auto count = (long)file.readBlock (4).toUInt();
                // A 24-byte "stco" has room for (24 - 16) / 4 = 2 entries, so a count of 3 fails.
                if (box->length < entriesOffset || (box->length - entriesOffset) / table.entryBytes < count)
                    return false;
            }
        return true;
    }
} // namespace

bool mp4BoxesAreWhole (TagLib::File& file)
{
    if (dynamic_cast<TagLib::MP4::File*> (&file) == nullptr)
        return true;

    TagLib::MP4::Atoms atoms (&file);
    if (!fitWithin (atoms.atoms, file.length()))
        return false;
    auto* moov = atoms.find ("moov");
    return moov == nullptr || offsetTablesFit (file, *moov);
}

} // namespace sx
