#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sx
{

// Blocks filled on the calling thread and handed to a few consumer threads, each of which processes every
// block, in order. A fixed ring of slots circulates: the caller takes a free slot, fills it and publishes it;
// a slot is free again once every consumer is through with it and the caller has retired it.
// The consumer threads live exactly as long as the pipeline: the destructor stops them after the block each
// is working on and joins them, on every way out. A consumer that throws stops the pipeline; the exception
// is rethrown on the calling thread by the next acquire or finish.
class BlockPipeline final
{
public:
    // consumer (slot) runs on a thread of its own; retire (slot) runs on the calling thread, block by block in
    // order, once every consumer is through with the block and before its slot is filled again.
    using Consumer = std::function<void (int slot)>;

    // Once all slots are taken, acquire waits until refill of them are free again, so the threads wake
    // for a few blocks at a time rather than for every block.
    BlockPipeline (int slots, int refill, std::vector<Consumer> consumers, Consumer retire);
    ~BlockPipeline();

    // Waits for a free slot, retiring finished blocks meanwhile, and returns it: the next block goes there.
    int acquire();
    // Hands the block in the slot acquire returned to every consumer.
    void publish();
    // Waits until every published block is consumed and retired, then ends the threads.
    void finish();

    BlockPipeline (const BlockPipeline&) = delete;
    BlockPipeline& operator= (const BlockPipeline&) = delete;

private:
    void run (size_t consumer);
    std::int64_t consumedByAll() const;
    void retireConsumed (std::unique_lock<std::mutex>& lock);
    void throwIfFailed();
    void awaitConsumed (std::unique_lock<std::mutex>& lock, std::int64_t blocks);
    void stop();

    const int slots, refill;
    std::vector<Consumer> consumers;
    Consumer retire;

    std::mutex mutex;
    std::condition_variable published, consumed;
    std::int64_t publishedBlocks = 0, retiredBlocks = 0;
    // What the calling thread waits for, in blocks consumed by all; -1 while it does not wait.
    std::int64_t awaited = -1;
    std::vector<std::int64_t> consumedBlocks;
    bool stopping = false;
    std::exception_ptr failure;
    std::vector<std::thread> threads;
};

} // namespace sx
