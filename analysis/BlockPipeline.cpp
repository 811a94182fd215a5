/*
 * Passes blocks through a ring of slots from one calling thread to several consumer threads. The
 * state is a set of rising block counts under one mutex, and a block's slot is its count modulo
 * the ring size. The caller alternates acquire and publish and ends with finish, while the slowest
 * consumer decides which blocks can be retired. An exception in a consumer stops all of them and
 * waits in failure for the caller.
 */
#include "analysis/BlockPipeline.h"

#include <algorithm>

namespace sx
{

BlockPipeline::BlockPipeline (int slotCount, int refillCount, std::vector<Consumer> consumerList, Consumer retireBlock)
    : slots (slotCount)
    , refill (std::clamp (refillCount, 1, slotCount))
    , consumers (std::move (consumerList))
    , retire (std::move (retireBlock))
    , consumedBlocks (consumers.size(), 0)
{
    try
    {
        for (size_t c = 0; c < consumers.size(); ++c)
            threads.emplace_back ([this, c] { run (c); });
    }
    catch (...)
    {
        // The destructor does not run for a half-built pipeline: end the threads already started.
        stop();
        throw;
    }
}

BlockPipeline::~BlockPipeline()
{
    stop();
}

void BlockPipeline::stop()
{
    {
        // Setting the flag under the mutex keeps a consumer from missing the wake-up between
        // testing its condition and going to sleep.
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }

    published.notify_all();

    for (auto& t : threads)
        if (t.joinable())
            t.join();
}

void BlockPipeline::run (size_t c)
{
    for (std::int64_t block = 0;; ++block)
    {
        {
            std::unique_lock<std::mutex> lock (mutex);
            published.wait (lock, [&] { return stopping || publishedBlocks > block; });

            // Stopping wins over blocks still published, so those are dropped; finish therefore
            // waits for every block before it calls stop.
            if (stopping)
                return;
        }

        try
        {
            consumers[c]((int)(block % slots));
        }
        catch (...)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);

                // Only the first failure is kept; later ones would overwrite the exception the
                // caller is to see.
                if (failure == nullptr)
                    failure = std::current_exception();

                stopping = true;
            }

            published.notify_all();
            consumed.notify_all();
            return;
        }

        bool wake = false;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            consumedBlocks[c] = block + 1;
            // The caller is woken only when it is waiting and the slowest consumer has reached its
            // target, not after each block.
            wake = awaited >= 0 && consumedByAll() >= awaited;
        }

        if (wake)
            consumed.notify_one();
    }
}

std::int64_t BlockPipeline::consumedByAll() const
{
    // Without consumers a published block counts as consumed at once, and min_element would have
    // nothing to point at.
    return consumedBlocks.empty() ? publishedBlocks : *std::min_element (consumedBlocks.begin(), consumedBlocks.end());
}

void BlockPipeline::retireConsumed (std::unique_lock<std::mutex>& lock)
{
    // Retiring runs without the lock, so the consumers go on meanwhile; only this thread touches retired slots.
    for (std::int64_t done = consumedByAll(); retiredBlocks < done; ++retiredBlocks)
    {
        lock.unlock();
        retire ((int)(retiredBlocks % slots));
        lock.lock();
    }
}

void BlockPipeline::throwIfFailed()
{
    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void BlockPipeline::awaitConsumed (std::unique_lock<std::mutex>& lock, std::int64_t blocks)
{
    awaited = blocks;
    consumed.wait (lock, [&] { return failure != nullptr || consumedByAll() >= blocks; });
    awaited = -1;
}

int BlockPipeline::acquire()
{
    std::unique_lock<std::mutex> lock (mutex);

    for (;;)
    {
        throwIfFailed();
        retireConsumed (lock);

        if (publishedBlocks - retiredBlocks < slots)
            return (int)(publishedBlocks % slots);

        // With 8 slots, refill 2 and 5 blocks retired, a full ring waits until all consumers have
        // done 7 blocks, which frees two slots together.
        awaitConsumed (lock, retiredBlocks + refill);
    }
}

void BlockPipeline::publish()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++publishedBlocks;
    }

    published.notify_all();
}

void BlockPipeline::finish()
{
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            throwIfFailed();
            retireConsumed (lock);

            if (retiredBlocks == publishedBlocks)
                break;

            awaitConsumed (lock, publishedBlocks);
        }
    }

    stop();
}

} // namespace sx
