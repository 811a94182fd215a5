#include "ui/jobs/Worker.h"

namespace sx::ui
{

Worker::Worker()
    : juce::Thread ("SONDRIX worker")
{
    startThread();
}

Worker::~Worker()
{
    stop();
}

void Worker::stop()
{
    signalThreadShouldExit();
    wake.signal();
    // juce::Thread::stopThread kills a thread that outlives its time-out; killing a save could leave a half-written
    // copy and, worse, interrupt the replacement of the user's file. So wait for the running job, however long it
    // takes: cancellable jobs see the exit flag at their next block, a save finishes.
    waitForThreadToExit (-1);
    const juce::ScopedLock sl (lock);
    jobs.clear();
}

void Worker::addJob (std::function<void()> job)
{
    {
        const juce::ScopedLock sl (lock);
        jobs.push_back (std::move (job));
    }
    wake.signal();
}

bool Worker::isIdle() const
{
    const juce::ScopedLock sl (lock);
    return jobs.empty() && !busy.load();
}

void Worker::run()
{
    while (!threadShouldExit())
    {
        std::function<void()> job;
        {
            const juce::ScopedLock sl (lock);
            if (!jobs.empty())
            {
                job = std::move (jobs.front());
                jobs.pop_front();
                busy = true;
            }
        }

        if (job)
        {
            job();
            busy = false;
        }
        else
        {
            wake.wait (200);
        }
        // The job and its captured data go here, before the next pass.
    }
}

} // namespace sx::ui
