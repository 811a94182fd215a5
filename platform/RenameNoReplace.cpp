#include "platform/RenameNoReplace.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace sx
{
namespace
{
    // Makes the folder entry survive a power cut; a failure here leaves the rename done all the same.
    void flushFolder (const juce::File& file)
    {
        const UniqueFd folder (
            ::open (file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY));
        if (folder.valid())
            ::fsync (folder.get());
    }

    RenameOutcome refusal (int error)
    {
        if (error == EEXIST)
            return RenameOutcome::targetExists;
        return error == ENAMETOOLONG ? RenameOutcome::nameTooLong : RenameOutcome::failed;
    }
} // namespace

RenameOutcome renameByHardLink (const juce::File& from, const juce::File& to)
{
    const auto* fromPath = from.getFullPathName().toRawUTF8();
    if (::link (fromPath, to.getFullPathName().toRawUTF8()) != 0)
        return refusal (errno);

    if (::unlink (fromPath) != 0)
    {
        // Keep the file under its old name only, as it was.
        ::unlink (to.getFullPathName().toRawUTF8());
        return RenameOutcome::failed;
    }
    flushFolder (to);
    return RenameOutcome::renamed;
}

RenameOutcome renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    if (::renameat2 (AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD, to.getFullPathName().toRawUTF8(),
                     RENAME_NOREPLACE) == 0)
    {
        flushFolder (to);
        return RenameOutcome::renamed;
    }

    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)
        return renameByHardLink (from, to);
    return refusal (errno);
}

} // namespace sx
