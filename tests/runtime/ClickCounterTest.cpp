// Telling double-clicks from single clicks by press times and places.

#include "ClickCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kov::test {
namespace {

// One case: press times, x and y places, and whether each press should count as a double-click.
// The cases show the default limits accept a gap of exactly 500 between press times but not 501,
// and a sideways slip of 4 pixels but not 5.
struct PressSequence {
    const char* what;
    std::vector<std::uint32_t> times;
    std::vector<int> xs;
    std::vector<bool> doubles;
    // Given as time, then horizontal allowance, then vertical allowance; {200, 2, 8} accepts a
    // vertical move of 8 (50 to 58) but not 9, and rejects a sideways move of 3.
    DoubleClickLimits limits = {};  // the desktop's defaults unless given
    std::vector<int> ys = {50, 50}; // one row unless given
};

void PrintTo(const PressSequence& sequence, std::ostream* out)
{
    *out << sequence.what;
}

class ClickCounting : public ::testing::TestWithParam<PressSequence> {};

TEST_P(ClickCounting, DoubleClickOnlyForTwoPressesCloseInTimeAndPlace)
{
    const PressSequence& p = GetParam();
    ClickCounter counter(p.limits);
    for (std::size_t i = 0; i < p.times.size(); ++i) {
        // Presses beyond the ys given fall back to row 50, so the four-press case needs no ys of
        // its own.
        const int y = i < p.ys.size() ? p.ys[i] : 50;
        EXPECT_EQ(counter.Press(p.times[i], p.xs[i], y), p.doubles[i]) << p.what << ", press " << i;
    }
}

// "third press starts over" shows a double-click ends the pair, so a quick third press counts as a
// first press again. "across the clock's wrap" expects unsigned 32-bit wraparound: 0xFFFFFF00 to
// 0x10 is a gap of 0x110, within the limit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ClickCounting,
    ::testing::Values(
        PressSequence{"quick pair", {1000, 1200}, {10, 10}, {false, true}},
        PressSequence{"at the limit", {1000, 1500}, {10, 10}, {false, true}},
        PressSequence{"a second apart", {1000, 2000}, {10, 10}, {false, false}},
        PressSequence{"just too slow", {1000, 1501}, {10, 10}, {false, false}},
        PressSequence{"moved too far", {1000, 1100}, {10, 15}, {false, false}},
        PressSequence{"small slip", {1000, 1100}, {10, 14}, {false, true}},
        PressSequence{
            "third press starts over", {1000, 1100, 1200, 1300}, {10, 10, 10, 10}, {false, true, false, true}},
        PressSequence{"across the clock's wrap", {0xFFFFFF00u, 0x00000010u}, {10, 10}, {false, true}},
        // The user's own limits: quicker, and a rectangle taller than wide.
        PressSequence{"user's time, inside", {1000, 1200}, {10, 10}, {false, true}, {200, 2, 8}},
        PressSequence{"user's time, just too slow", {1000, 1201}, {10, 10}, {false, false}, {200, 2, 8}},
        PressSequence{"user's width, too far", {1000, 1100}, {10, 13}, {false, false}, {200, 2, 8}},
        PressSequence{"user's height, inside", {1000, 1100}, {10, 10}, {false, true}, {200, 2, 8}, {50, 58}},
        PressSequence{"user's height, too far", {1000, 1100}, {10, 10}, {false, false}, {200, 2, 8}, {50, 59}}));

} // namespace
} // namespace kov::test
