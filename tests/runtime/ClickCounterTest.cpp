// Telling double-clicks from single clicks by press times and places.

#include "ClickCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kov::test {
namespace {

struct PressSequence {
    const char* what;
    std::vector<std::uint32_t> times;
    std::vector<int> xs;
    std::vector<bool> doubles;
};

void PrintTo(const PressSequence& sequence, std::ostream* out)
{
    *out << sequence.what;
}

class ClickCounting : public ::testing::TestWithParam<PressSequence> {};

TEST_P(ClickCounting, DoubleClickOnlyForTwoPressesCloseInTimeAndPlace)
{
    const PressSequence& p = GetParam();
    ClickCounter counter;
    for (std::size_t i = 0; i < p.times.size(); ++i) {
        EXPECT_EQ(counter.Press(p.times[i], p.xs[i], 50), p.doubles[i]) << p.what << ", press " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ClickCounting,
    ::testing::Values(PressSequence{"quick pair", {1000, 1200}, {10, 10}, {false, true}},
                      PressSequence{"at the limit", {1000, 1500}, {10, 10}, {false, true}},
                      PressSequence{"a second apart", {1000, 2000}, {10, 10}, {false, false}},
                      PressSequence{"just too slow", {1000, 1501}, {10, 10}, {false, false}},
                      PressSequence{"moved too far", {1000, 1100}, {10, 15}, {false, false}},
                      PressSequence{"small slip", {1000, 1100}, {10, 14}, {false, true}},
                      PressSequence{"third press starts over", {1000, 1100, 1200, 1300}, {10, 10, 10, 10},
                                    {false, true, false, true}},
                      PressSequence{"across the clock's wrap", {0xFFFFFF00u, 0x00000010u}, {10, 10}, {false, true}}));

} // namespace
} // namespace kov::test
