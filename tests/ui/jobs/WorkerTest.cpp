/*
 * Checks the background worker: jobs run one at a time in the order added, and destroying the
 * worker drops waiting jobs but waits for the running one. Events and atomics hold jobs at known
 * points, so the checks rest little on timing.
 */
#include "ui/jobs/Worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace
{

// Sleeps without pumping messages, since these jobs need no message loop. The timeout adds up the
// sleeps alone, and a last check follows it.
bool waitUntil (const std::function<bool()>& done, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 2)
    {
        if (done())
            return true;
        juce::Thread::sleep (2);
    }
    return done();
}

TEST (Worker, RunsJobsInOrderOneAtATimeAndReportsBusy)
{
    sx::ui::Worker worker;
    EXPECT_TRUE (worker.isIdle());

    juce::WaitableEvent releaseFirst;
    std::vector<int> order;
    std::atomic<int> running{0}, mostAtOnce{0}, finished{0};
    auto job = [&] (int n)
    {
        // n is copied because the returned job outlives this call. The vector needs no lock: jobs
        // do not overlap, and it is read after the last one has finished.
        return [&, n]
        {
            mostAtOnce = std::max (mostAtOnce.load(), ++running);
            if (n == 0)
                releaseFirst.wait (5000);
            order.push_back (n);
            --running;
            ++finished;
        };
    };
    for (int n = 0; n < 5; ++n)
        worker.addJob (job (n));

    ASSERT_TRUE (waitUntil ([&] { return running == 1; }));
    EXPECT_FALSE (worker.isIdle()); // a job runs and four wait
    releaseFirst.signal();
    // The counter reaches 5 inside the last job, a little before the worker turns idle, so both
    // are awaited.
    ASSERT_TRUE (waitUntil ([&] { return finished == 5 && worker.isIdle(); }));
    EXPECT_EQ (order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ (mostAtOnce, 1);
}

TEST (Worker, DestroyingItDropsJobsThatNeverStarted)
{
    std::atomic<int> ran{0};
    auto captured = std::make_shared<int> (0);
    std::weak_ptr<int> capturedAlive = captured;
    {
        // The events are declared before the worker and so destroyed after it, because the running
        // job still uses them while the worker stops.
        juce::WaitableEvent started, release;
        sx::ui::Worker worker;
        worker.addJob (
            [&]
            {
                started.signal();
                // Nobody signals this event; the wait just keeps the job running for 200 ms, so
                // the second one is still queued when the worker is destroyed.
                release.wait (200);
                ++ran;
            });
        ASSERT_TRUE (started.wait (5000));
        // Moving the pointer in makes the job its sole owner, so the weak pointer expires once the
        // job is destroyed.
        worker.addJob ([&, c = std::move (captured)] { ran += 100; });
    }
    EXPECT_EQ (ran, 1);
    EXPECT_TRUE (capturedAlive.expired()); // the dropped job's data went with it
}

TEST (Worker, StoppingLetsACancellableJobEndAtItsNextCheck)
{
    std::atomic<bool> sawExit{false};
    {
        sx::ui::Worker worker;
        juce::WaitableEvent started;
        worker.addJob (
            [&]
            {
                started.signal();
                // Only the destruction of the worker at the end of the block ends this loop.
                while (!worker.threadShouldExit())
                    juce::Thread::sleep (5);
                sawExit = true;
            });
        ASSERT_TRUE (started.wait (5000));
    }
    EXPECT_TRUE (sawExit);
}

// A save cannot be cancelled; stopping the worker must wait for it, also past the 8 s after which JUCE would kill
// the thread.
TEST (Worker, StoppingNeverKillsAJobThatIgnoresTheExitFlag)
{
    std::atomic<bool> finished{false};
    {
        sx::ui::Worker worker;
        juce::WaitableEvent started;
        worker.addJob (
            [&]
            {
                started.signal();
                juce::Thread::sleep (8500);
                finished = true;
            });
        ASSERT_TRUE (started.wait (5000));
    }
    EXPECT_TRUE (finished);
}

} // namespace
