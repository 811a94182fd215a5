/*
 * Keeps one thread fed from a queue: request and hurry change the queue under the lock, while run
 * takes its front entry, decodes it and passes the result to deliver. busy is set in the same
 * locked step that empties the slot, so isIdle cannot report true between the two.
 */
#include "ui/insp/CoverDecoder.h"

#include <algorithm>

namespace sx::ui
{

CoverDecoder::CoverDecoder (int width, Deliver d)
    : previewWidth (width)
    , deliver (std::move (d))
    , thread ([this] { run(); })
{
}

CoverDecoder::~CoverDecoder()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        queue.clear();
    }
    wake.notify_one();
    thread.join();
}

void CoverDecoder::request (const CoverBytes& bytes)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        queue.push_back (bytes);
    }
    wake.notify_one();
}

void CoverDecoder::hurry (const CoverBytes& bytes)
{
    const std::lock_guard<std::mutex> guard (lock);
    // A cover that is already being decoded has left the queue, so it is not found and nothing
    // changes.
    const auto found = std::find (queue.begin(), queue.end(), bytes);
    if (found != queue.end() && found != queue.begin())
    {
        auto hurried = std::move (*found);
        queue.erase (found);
        queue.push_front (std::move (hurried));
    }
}

bool CoverDecoder::isIdle() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return queue.empty() && !busy;
}

void CoverDecoder::run()
{
    std::unique_lock<std::mutex> guard (lock);
    for (;;)
    {
        wake.wait (guard, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        const auto bytes = std::move (queue.front());
        queue.pop_front();
        busy = true;
        // Unlocked for the slow part, so callers need not wait for a decode.
        guard.unlock();
        deliver (bytes, decodeCover (bytes, previewWidth));
        guard.lock();
        busy = false;
    }
}

} // namespace sx::ui
