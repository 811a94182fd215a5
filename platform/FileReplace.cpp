#include "platform/FileReplace.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sx
{
namespace
{
    bool writeAll (int fd, const char* data, ssize_t size)
    {
        while (size > 0)
        {
            const auto n = ::write (fd, data, (size_t)size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    bool copyContents (int in, int out)
    {
        std::vector<char> buffer (1 << 20);
        for (;;)
        {
            const auto n = ::read (in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!writeAll (out, buffer.data(), n))
                return false;
        }
    }

    // A file system that cannot sync (some FUSE and network mounts) says so with EINVAL or ENOTSUP;
    // anything else, EIO above all, means the data may not be on disk.
    bool flushToDisk (int fd)
    {
        return ::fsync (fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
    }

    // Gives the file the permission bits `mode`. File systems without POSIX permissions (FAT, exFAT)
    // refuse chmod but show every file with the same bits, which is as good.
    bool setPermissionBits (int fd, mode_t mode)
    {
        struct stat st;
        return ::fchmod (fd, mode) == 0 || (::fstat (fd, &st) == 0 && (st.st_mode & 07777) == mode);
    }

    // Gives the replacement of a file that file's owner (where allowed) and permission bits; false when the file is
    // not a regular one.
    bool takeModeOf (int fd, const struct stat& st)
    {
        if (!S_ISREG (st.st_mode))
            return false;
        // Only a privileged process may give a file away, so a refusal is expected; the permission bits matter.
        juce::ignoreUnused (::fchown (fd, st.st_uid, st.st_gid));
        return setPermissionBits (fd, st.st_mode & 07777);
    }

    void syncFolderOf (const juce::File& file)
    {
        const UniqueFd dir (
            ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.valid())
            ::fsync (dir.get());
    }
} // namespace

juce::File resolveSymbolicLinks (const juce::File& file)
{
    char resolved[PATH_MAX];
    if (file.getFullPathName().isEmpty() || ::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return file;
    return juce::File (juce::String::fromUTF8 (resolved));
}

bool copyContentsDurably (int in, int out)
{
    return copyContents (in, out) && flushToDisk (out);
}

ExclusiveTemporary::ExclusiveTemporary (const HeldFolder& f, const juce::String& entryName)
    : folder (f)
    , name (entryName)
{
    if (!folder.valid())
        return;
    fd.reset (::openat (folder.descriptor(), name.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR));
    // Nobody else knows the file yet, so the lock is free.
    if (fd.valid())
        ::flock (fd.get(), LOCK_EX | LOCK_NB);
}

ExclusiveTemporary::~ExclusiveTemporary()
{
    if (fd.valid() && !placed)
        folder.removeIfSameFile (name, fd.get());
}

bool ExclusiveTemporary::replace (const juce::String& targetName)
{
    struct stat here, st;
    if (!fd.valid() || ::fstatat (folder.descriptor(), name.toRawUTF8(), &here, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isSameFileAs (fd.get(), here))
        return false;

    if (::fstatat (folder.descriptor(), targetName.toRawUTF8(), &st, 0) == 0 && !takeModeOf (fd.get(), st))
        return false;
    if (!flushToDisk (fd.get()) ||
        ::renameat (folder.descriptor(), name.toRawUTF8(), folder.descriptor(), targetName.toRawUTF8()) != 0)
        return false;

    placed = true;
    ::fsync (folder.descriptor());
    return true;
}

void removeLeftoverTemporary (const HeldFolder& folder, const juce::String& name)
{
    if (!folder.valid())
        return;
    const UniqueFd fd (
        ::openat (folder.descriptor(), name.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (fd.valid() && ::fstat (fd.get(), &st) == 0 && S_ISREG (st.st_mode) &&
        ::flock (fd.get(), LOCK_EX | LOCK_NB) == 0)
        folder.removeIfSameFile (name, fd.get());
}

bool replaceFileDurably (const juce::File& replacement, const juce::File& target)
{
    const auto from = replacement.getFullPathName().toStdString();
    const auto to = target.getFullPathName().toStdString();

    UniqueFd fd (::open (from.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return false;

    struct stat st;
    if (::stat (to.c_str(), &st) == 0 && !takeModeOf (fd.get(), st))
        return false;

    if (!flushToDisk (fd.get()) || !fd.close())
        return false;
    if (::rename (from.c_str(), to.c_str()) != 0)
        return false;

    syncFolderOf (target);
    return true;
}

} // namespace sx
