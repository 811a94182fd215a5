/*
 * Drives a pipeline that passes a small ring of slots from a producer to several consumers and
 * then to a retire callback. The producer acquires a slot, fills it and publishes it, and calls
 * finish after the last block. The tests check order and completeness over many reuses of the
 * slots, and that a consumer's exception comes out on the producer's side.
 */
#include "analysis/BlockPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace
{

constexpr int slots = 4;
// With 4 slots, 1000 blocks force constant reuse, so a slot handed back too early would show up as
// a wrong block number.
constexpr int blocks = 1000;

TEST (BlockPipeline, EveryConsumerSeesEveryBlockInOrderBeforeItRetires)
{
    // Plain ints without a lock: the pipeline itself must order the producer's write before the
    // consumers' reads, and those before the next write.
    std::vector<int> slot (slots, -1);
    std::vector<std::vector<int>> seen (3);
    std::vector<int> retired;
    std::atomic<int> consumersThrough[slots] = {};

    std::vector<sx::BlockPipeline::Consumer> consumers;

    for (size_t c = 0; c < seen.size(); ++c)
        consumers.push_back (
            [&, c] (int s)
            {
                // Each consumer appends to its own vector, so only its own calls must not overlap.
                // The index c is captured by value because the loop variable moves on.
                seen[c].push_back (slot[(size_t)s]);
                ++consumersThrough[s];
            });

    sx::BlockPipeline pipeline (slots, 2, std::move (consumers),
                                [&] (int s)
                                {
                                    // The exchange checks that all three consumers are through
                                    // with the slot and also resets the count for the next block
                                    // placed there.
                                    EXPECT_EQ (consumersThrough[s].exchange (0), 3) << "block " << slot[(size_t)s];
                                    retired.push_back (slot[(size_t)s]);
                                });

    for (int b = 0; b < blocks; ++b)
    {
        slot[(size_t)pipeline.acquire()] = b;
        pipeline.publish();
    }

    // The results are read only after finish, when the last blocks must have been consumed and
    // retired.
    pipeline.finish();

    std::vector<int> all (blocks);

    for (int b = 0; b < blocks; ++b)
        all[(size_t)b] = b;

    for (const auto& s : seen)
        EXPECT_EQ (s, all);

    EXPECT_EQ (retired, all);
}

TEST (BlockPipeline, AConsumersExceptionReachesTheCaller)
{
    std::atomic<int> consumed{0};
    std::vector<sx::BlockPipeline::Consumer> consumers{[&] (int) { ++consumed; },
                                                       [&] (int)
                                                       {
                                                           // The count is never negative, so this consumer
                                                           // throws on its first block.
                                                           if (consumed.load() >= 0)
                                                               throw std::runtime_error ("consumer failed");
                                                       }};
    sx::BlockPipeline pipeline (slots, 1, std::move (consumers), [] (int) {});

    // The whole run is wrapped because the exception may surface in acquire, publish or finish,
    // depending on when the consumer fails.
    EXPECT_THROW (
        {
            for (int b = 0; b < blocks; ++b)
            {
                pipeline.acquire();
                pipeline.publish();
            }

            pipeline.finish();
        },
        std::runtime_error);
}

} // namespace
