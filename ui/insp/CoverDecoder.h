#pragma once

#include "ui/insp/CoverDecodeCache.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sx::ui
{

// Decodes covers on a thread of its own, one at a time in the order asked, so that a 3000-pixel PNG never holds up
// the message thread. Each result goes to deliver, called on that thread: it posts the result on (see
// PostResult.h). Destroying the decoder drops what has not started and waits for the decode under way.
class CoverDecoder final
{
public:
    using Deliver = std::function<void (const CoverBytes& bytes, DecodedCover decoded)>;

    CoverDecoder (int previewWidth, Deliver deliver);
    ~CoverDecoder();

    void request (const CoverBytes& bytes);

    // Moves a queued request for these bytes to the front: something on screen waits for it.
    void hurry (const CoverBytes& bytes);

    // True when nothing is queued and nothing is being decoded or delivered.
    bool isIdle() const;

private:
    void run();

    const int previewWidth;
    const Deliver deliver;
    mutable std::mutex lock; // guards queue, busy and stopping
    std::condition_variable wake;
    std::deque<CoverBytes> queue;
    bool busy = false;
    bool stopping = false;
    std::thread thread; // last: starts once everything above exists

    JUCE_DECLARE_NON_COPYABLE (CoverDecoder)
};

} // namespace sx::ui
