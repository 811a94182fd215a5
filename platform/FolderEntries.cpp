/*
 * Reads a folder in one pass and sorts its entries into folders, others and names that are not
 * valid text, the last kept only as displayable paths. The directory handle closes itself on
 * return.
 */
#include "platform/FolderEntries.h"

#include "platform/FolderEntry.h"
#include "platform/Utf8Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

namespace sx
{

FolderEntries listFolder (const juce::File& folder)
{
    FolderEntries entries;
    const std::unique_ptr<DIR, int (*) (DIR*)> dir (::opendir (folder.getFullPathName().toRawUTF8()), ::closedir);
    if (dir == nullptr)
        return entries;

    while (const auto* entry = ::readdir (dir.get()))
    {
        const char* name = entry->d_name;
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;
        const auto size = std::strlen (name);
        const auto text = utf8Text (name, size);
        if (!text)
        {
            entries.unreadable.add (entryOfFolder (folder, utf8ForDisplay (name, size)).getFullPathName());
            continue;
        }
        struct stat st;
        // Looked up relative to the open directory, with links followed; an entry that cannot be
        // examined, such as a dangling link, counts among the others.
        const bool isFolder = ::fstatat (::dirfd (dir.get()), name, &st, 0) == 0 && S_ISDIR (st.st_mode);
        (isFolder ? entries.folders : entries.others).add (entryOfFolder (folder, *text));
    }
    return entries;
}

} // namespace sx
