#include "platform/FileReplace.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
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

bool copyFileDurably (const juce::File& source, const juce::File& dest)
{
    // Non-blocking so that a FIFO in place of the file is refused instead of waiting for a writer.
    const UniqueFd in (::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!in.valid() || ::fstat (in.get(), &st) != 0 || !S_ISREG (st.st_mode))
        return false;

    const auto destPath = dest.getFullPathName().toStdString();
    // Written to, so closed by hand below: close() may be the first to report a failed write.
    UniqueFd out (::open (destPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!out.valid())
        return false; // not ours to remove

    if (copyContents (in.get(), out.get()) && flushToDisk (out.get()) && out.close())
        return true;

    ::unlink (destPath.c_str());
    return false;
}

bool replaceFileDurably (const juce::File& replacement, const juce::File& target)
{
    const auto from = replacement.getFullPathName().toStdString();
    const auto to = target.getFullPathName().toStdString();

    UniqueFd fd (::open (from.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return false;

    struct stat st;
    if (::stat (to.c_str(), &st) == 0)
    {
        if (!S_ISREG (st.st_mode))
            return false;
        // Only a privileged process may give a file away, so a refusal is expected; the permission bits matter.
        juce::ignoreUnused (::fchown (fd.get(), st.st_uid, st.st_gid));
        if (!setPermissionBits (fd.get(), st.st_mode & 07777))
            return false;
    }

    if (!flushToDisk (fd.get()) || !fd.close())
        return false;
    if (::rename (from.c_str(), to.c_str()) != 0)
        return false;

    syncFolderOf (target);
    return true;
}

} // namespace sx
