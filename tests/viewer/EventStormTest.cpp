// Long random storms of input against the window's logic, checked iteration by iteration
// against a model of the transition tables.

#include "EventStorm.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

TEST(EventStorm, EveryFrameMatchesTheTransitionTablesThroughAMillionRandomEvents)
{
    long totalEvents = 0;
    long totalIterations = 0;
    int floatingPointErrors = 0;
    for (std::uint32_t seed = 1; totalEvents < 1'000'000; ++seed) {
        RandomEvents source(seed, 60'000);
        StormResult result;
        try {
            result = RunStorm(source);
        } catch (const ModelMismatch& mismatch) {
            FAIL() << "seed " << seed << ": " << mismatch.what();
        }
        totalEvents += result.events;
        totalIterations += result.iterations;
        floatingPointErrors += result.floatingPointError;
    }
    EXPECT_GE(totalIterations, 300'000);
    EXPECT_GT(floatingPointErrors, 0); // the overflow path was exercised too
}

TEST(EventStorm, TheFuzzersByteSourceDrivesTheSameStorm)
{
    std::vector<std::uint8_t> bytes(4096);
    std::mt19937 random(7);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    ByteEvents source(bytes);
    const StormResult result = RunStorm(source);
    EXPECT_GT(result.events, 100);
    EXPECT_GT(result.iterations, 50);
}

} // namespace
} // namespace kov::test
