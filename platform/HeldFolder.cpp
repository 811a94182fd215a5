/*
 * The constructor opens the folder once and the removals go through that descriptor, while the
 * stored path serves to build entry paths and to test where it leads now. Failures show as an
 * invalid descriptor or false.
 */
#include "platform/HeldFolder.h"

#include "platform/FolderEntry.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sx
{

bool isSameFileAs (int fd, const struct stat& other)
{
    struct stat st;
    return ::fstat (fd, &st) == 0 && st.st_dev == other.st_dev && st.st_ino == other.st_ino;
}

HeldFolder::HeldFolder (const juce::File& f)
    : folder (f)
    , fd (::open (f.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    // A folder that may be entered but not listed still takes work by name; only its flush to disk is lost.
    if (!fd.valid() && errno == EACCES)
        fd.reset (::open (f.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

bool HeldFolder::isStillAt() const
{
    // stat follows links, as the open did, so a path that is a link to the folder still matches.
    struct stat st;
    return valid() && ::stat (folder.getFullPathName().toRawUTF8(), &st) == 0 && isSameFileAs (fd.get(), st);
}

juce::File HeldFolder::entry (const juce::String& name) const
{
    return entryOfFolder (folder, name);
}

bool HeldFolder::removeEntry (const juce::String& name) const
{
    return valid() && ::unlinkat (fd.get(), name.toRawUTF8(), 0) == 0;
}

bool HeldFolder::removeIfSameFile (const juce::String& name, int fileFd) const
{
    // A symbolic link is not followed: its own inode differs from the open file's, so the link
    // stays.
    struct stat st;
    return valid() && ::fstatat (fd.get(), name.toRawUTF8(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           isSameFileAs (fileFd, st) && ::unlinkat (fd.get(), name.toRawUTF8(), 0) == 0;
}

} // namespace sx
