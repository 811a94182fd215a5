#pragma once

#include "platform/UniqueFd.h"

#include <functional>

#include <iterator>

#include <signal.h>

namespace sx
{

// Turns the system's requests to quit (SIGTERM at logout or from kill, SIGINT from Ctrl+C, SIGHUP when the terminal
// closes) into a call on the message thread, in place of the process ending at once or JUCE quitting without
// asking. The signal handler only writes the signal's number into a pipe, which the message loop reads. One object
// at a time per process, made and destroyed on the message thread; the previous handlers come back with its end.
// While it lives, the signals whose default is to end the process but which ask nothing of this program (SIGPIPE
// from a write to a closed socket or pipe, a stray SIGUSR1) do nothing, so that no unsaved edit and no half-made
// temporary is lost to them. They get a handler that does nothing rather than SIG_IGN, which programs started
// from here would inherit.
class QuitSignals final
{
public:
    // onSignal gets the signal's number; signals that arrive together make one call.
    explicit QuitSignals (std::function<void (int)> onSignal);
    ~QuitSignals();

    // False when the pipe could not be made: the signals then keep their previous handling.
    bool isActive() const { return readEnd.valid(); }

    static constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};
    static constexpr int harmless[] = {SIGPIPE, SIGUSR1};

private:
    void drain();

    std::function<void (int)> onSignal;
    UniqueFd readEnd, writeEnd;
    struct sigaction previous[std::size (handled)];
    struct sigaction previousHarmless[std::size (harmless)];

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;
};

} // namespace sx
