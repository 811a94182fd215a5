/*
 * Runs a task in a forked child under an address-space limit and reduces the way the child ends to
 * one bool. The child limits only itself and answers through its exit code, while the parent polls
 * for that code until the deadline.
 */
#include "support/MemoryLimit.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sxtest
{

namespace
{
    // This process's address space in bytes, from /proc; 0 when it cannot be read.
    rlim_t addressSpace()
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/self/status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("VmSize:"))
                return (rlim_t)line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;
        return 0;
    }
} // namespace

bool succeedsWithinMemory (int megabytes, const std::function<bool()>& task, double seconds)
{
    // The child starts with all the parent has mapped, so the allowance is added to the present
    // size: 64 megabytes add 64 << 20 = 67108864 bytes.
    const auto limit = addressSpace() + ((rlim_t)megabytes << 20);
    const auto child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const rlimit memory{limit, limit};
        ::setrlimit (RLIMIT_AS, &memory);
        // No destructors or exit handlers of the test process run here.
        ::_exit (task() ? 0 : 1);
    }

    int status = 0;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    // WNOHANG returns 0 while the child still runs, which leaves room to check the deadline.
    while (::waitpid (child, &status, WNOHANG) == 0)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            ::kill (child, SIGKILL);
            ::waitpid (child, &status, 0);
            return false;
        }
        ::usleep (2000);
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

} // namespace sxtest
