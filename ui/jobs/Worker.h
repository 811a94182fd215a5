#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>

namespace sx::ui
{

// The one background thread of the main view. It runs jobs one at a time, first in, first out. A job carries copies
// of what it needs and hands its outcome back to the message thread as a posted call (see postToMain).
class Worker final : public juce::Thread
{
public:
    // Starts the thread "SONDRIX worker" at once.
    Worker();

    // Asks the thread to exit and waits for it: an analysis stops at its next block (its cancel check reads the exit
    // flag), a save always runs to its end. Jobs that never started are dropped unrun.
    ~Worker() override;

    // The same stop sequence, for an owner whose members the running job reads: call it before they go.
    // Safe to call more than once.
    void stop();

    // Message thread only.
    void addJob (std::function<void()> job);

    // True when no job is queued and none is running (both read together under the lock).
    bool isIdle() const;

    void run() override;

private:
    juce::CriticalSection lock; // guards jobs and nothing else
    std::deque<std::function<void()>> jobs;
    std::atomic<bool> busy{false};
    juce::WaitableEvent wake;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Worker)
};

} // namespace sx::ui
