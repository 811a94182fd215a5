/*
 * Turns signals into a callback run from JUCE's event loop. The handler writes the signal number
 * as one byte to a pipe, the loop sees the read end become readable, and drain empties it and
 * calls onSignal. The handler finds the write end through one global, so a second live instance
 * would take over the first one's signals.
 */
#include "platform/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace sx
{

namespace
{
    // The handler's only state: the pipe's write end, or -1.
    std::atomic<int> signalPipe{-1};
    static_assert (std::atomic<int>::is_always_lock_free, "the signal handler reads it");

    extern "C" void writeSignalToPipe (int signal)
    {
        // Async-signal-safe: one write to a non-blocking pipe; a full pipe already holds a request.
        const int savedErrno = errno;
        const auto byte = (unsigned char)signal;
        [[maybe_unused]] const auto written = ::write (signalPipe.load(), &byte, 1);
        // The signal may land between a failed call and its errno check, which must not see
        // write's error.
        errno = savedErrno;
    }

    extern "C" void doNothing (int) {}

    template <size_t count>
    void install (void (*handler) (int), const int (&signals)[count], struct sigaction (&previous)[count])
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < count; ++i)
            ::sigaction (signals[i], &action, &previous[i]);
    }

    template <size_t count> void restore (const int (&signals)[count], const struct sigaction (&previous)[count])
    {
        for (size_t i = 0; i < count; ++i)
            ::sigaction (signals[i], &previous[i], nullptr);
    }
} // namespace

QuitSignals::QuitSignals (std::function<void (int)> callback)
    : onSignal (std::move (callback))
{
    // An empty handler, unlike SIG_IGN, is reset to the default in programs started by exec.
    install (doNothing, harmless, previousHarmless);

    int ends[2];
    if (::pipe2 (ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    readEnd.reset (ends[0]);
    writeEnd.reset (ends[1]);
    signalPipe = writeEnd.get();

    juce::LinuxEventLoop::registerFdCallback (readEnd.get(), [this] (int) { drain(); });

    // Last, because a signal can arrive at once and needs the pipe in place. When pipe2 fails,
    // these signals keep their earlier handling.
    install (writeSignalToPipe, handled, previous);
}

QuitSignals::~QuitSignals()
{
    restore (harmless, previousHarmless);
    if (!isActive())
        return;
    // The handlers first, so that no signal writes to a pipe that is closing.
    restore (handled, previous);
    signalPipe = -1;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd.get());
}

void QuitSignals::drain()
{
    unsigned char bytes[64];
    int last = 0;
    for (;;)
    {
        const auto n = ::read (readEnd.get(), bytes, sizeof (bytes));
        if (n > 0)
            last = bytes[n - 1];
        else if (n == 0 || errno != EINTR)
            break;
    }
    // Signals that pile up become one call with the latest: bytes 2 and 15 give onSignal (15).
    // Zero means nothing was read.
    if (last != 0 && onSignal)
        onSignal (last);
}

} // namespace sx
