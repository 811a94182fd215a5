/*
 * Checks the state sx::FileSaveLock reports and which file its descriptor leads to, with the
 * competing lock held by a forked process or by another object in this one. The third argument is
 * how long to wait in milliseconds. Each lock works inside a HeldFolder, which has to outlive it.
 */
#include "platform/FileSaveLock.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using State = sx::FileSaveLock::State;

// Reads at offset 0 without moving the descriptor's position, up to 63 bytes. An error or an empty
// file gives an empty string.
juce::String contentsThrough (int fd)
{
    char buffer[64] = {};
    const auto n = ::pread (fd, buffer, sizeof (buffer) - 1, 0);
    return n > 0 ? juce::String (buffer, (size_t)n) : juce::String();
}

// Another process holds the lock until it is told to let go through a pipe.
struct LockingProcess
{
    LockingProcess (const juce::File& folder, const juce::String& name)
    {
        // One pipe tells the parent that the child has tried the lock, the other keeps the child
        // waiting. Each side closes the ends it does not use, or a read could miss the end of the
        // stream.
        int ready[2], release[2];
        if (::pipe (ready) != 0 || ::pipe (release) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close (ready[0]);
            ::close (release[1]);
            const sx::HeldFolder held (folder);
            const sx::FileSaveLock lock (held, name, 0);
            const char state = lock.state() == State::locked ? 'L' : 'x';
            char ignored;
            if (::write (ready[1], &state, 1) == 1)
                juce::ignoreUnused (::read (release[0], &ignored, 1));
            ::_exit (0);
        }
        ::close (ready[1]);
        ::close (release[0]);
        toRelease = release[1];
        char state = 0;
        // A child that dies early closes its end, the read returns 0 and locked stays false.
        locked = ::read (ready[0], &state, 1) == 1 && state == 'L';
        ::close (ready[0]);
    }

    void letGo()
    {
        // Closing the pipe comes first: it ends the child's read, and waiting before that would
        // hang. The exchanges make a second call harmless, as the destructor calls this again.
        if (toRelease >= 0)
            ::close (std::exchange (toRelease, -1));
        if (pid > 0)
            ::waitpid (std::exchange (pid, -1), nullptr, 0);
    }
    ~LockingProcess() { letGo(); }

    pid_t pid = -1;
    int toRelease = -1;
    bool locked = false;
};

TEST (FileSaveLock, ASecondSaveWaitsForTheFirstAnotherProcessHolds)
{
    sxtest::TempDir dir;
    ASSERT_TRUE (dir.file ("a.wav").replaceWithText ("uno"));
    const sx::HeldFolder folder (dir.get());

    LockingProcess other (dir.get(), "a.wav");
    ASSERT_TRUE (other.locked);
    EXPECT_EQ (sx::FileSaveLock (folder, "a.wav", 100).state(), State::busy);

    std::thread release (
        [&]
        {
            juce::Thread::sleep (100);
            other.letGo();
        });
    // The holder lets go after about 100 ms, far inside the 20 s limit.
    const sx::FileSaveLock waiting (folder, "a.wav", 20000);
    release.join();
    EXPECT_EQ (waiting.state(), State::locked);
    EXPECT_EQ (contentsThrough (waiting.descriptor()), "uno");
}

// The save that held the lock renamed its copy over the name: the waiter must lock that copy, not the file it
// first opened, or a third save could run beside it.
TEST (FileSaveLock, AWaiterLocksTheFileThatReplacedTheOneItWaitedFor)
{
    sxtest::TempDir dir;
    ASSERT_TRUE (dir.file ("a.wav").replaceWithText ("uno"));
    const sx::HeldFolder folder (dir.get());
    auto first = std::make_unique<sx::FileSaveLock> (folder, "a.wav", 0);
    ASSERT_EQ (first->state(), State::locked);

    State seen = State::missing;
    juce::String read;
    std::thread second (
        [&]
        {
            const sx::FileSaveLock lock (folder, "a.wav", 20000);
            seen = lock.state();
            read = contentsThrough (lock.descriptor());
            // Held: nobody else gets the file now under the name.
            EXPECT_EQ (sx::FileSaveLock (folder, "a.wav", 50).state(), State::busy);
        });

    // Gives the second thread time to open the old file and start waiting on it.
    juce::Thread::sleep (100);
    ASSERT_TRUE (dir.file (".copia").replaceWithText ("dos"));
    ASSERT_EQ (
        ::rename (dir.file (".copia").getFullPathName().toRawUTF8(), dir.file ("a.wav").getFullPathName().toRawUTF8()),
        0);
    // Released only after the rename, so the waiter wakes when the name already leads to the new
    // file.
    first.reset();
    second.join();
    EXPECT_EQ (seen, State::locked);
    EXPECT_EQ (read, "dos");
}

TEST (FileSaveLock, OnlyARegularFileIsLocked)
{
    sxtest::TempDir dir;
    ASSERT_TRUE (dir.file ("carpeta").createDirectory());
    // Opening a FIFO for reading normally blocks until a writer appears, so a lock that opened it
    // that way would hang here.
    ASSERT_EQ (::mkfifo (dir.file ("tubo").getFullPathName().toRawUTF8(), 0644), 0);
    const sx::HeldFolder folder (dir.get());
    EXPECT_EQ (sx::FileSaveLock (folder, "falta.wav", 0).state(), State::missing);
    EXPECT_EQ (sx::FileSaveLock (folder, "carpeta", 0).state(), State::unreadable);
    EXPECT_EQ (sx::FileSaveLock (folder, "tubo", 0).state(), State::unreadable);
    EXPECT_EQ (sx::FileSaveLock (sx::HeldFolder (dir.file ("falta")), "a.wav", 0).state(), State::missing);
}

} // namespace
