#include "platform/FileSaveLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace sx
{
namespace
{
    constexpr int pollMs = 5;
}

FileSaveLock::FileSaveLock (const HeldFolder& folder, const juce::String& name, int waitMs)
{
    if (!folder.valid())
        return;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMs;
    for (;;)
    {
        // Non-blocking so that a FIFO in place of the file is refused instead of waiting for a writer.
        fd.reset (::openat (folder.descriptor(), name.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat st;
        if (!fd.valid())
        {
            current = errno == ENOENT ? State::missing : State::unreadable;
            return;
        }
        if (::fstat (fd.get(), &st) != 0 || !S_ISREG (st.st_mode))
        {
            current = State::unreadable;
            fd.reset();
            return;
        }

        while (::flock (fd.get(), LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))
        {
            // Any other failure is a file system that keeps no locks (some network mounts): the save goes on
            // unlocked there, as it would on any other system.
            if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            {
                current = State::busy;
                fd.reset();
                return;
            }
            juce::Thread::sleep (pollMs);
        }

        // The save that held the lock may have put another file under the name.
        if (::fstatat (folder.descriptor(), name.toRawUTF8(), &st, 0) == 0 && isSameFileAs (fd.get(), st))
        {
            current = State::locked;
            return;
        }
    }
}

} // namespace sx
