// Wayland key repeat under a compositor that asks for a rate no keyboard has: the repeats are
// bounded, however long the key is held and however long the program is busy between pumps.

#include "WaylandKeyRepeat.h"

#include <gtest/gtest.h>

namespace kov::wayland {
namespace {

using namespace std::chrono_literals;

TEST(KeyRepeat, ARateBeyondAnyKeyboardIsCappedAndSoAreTheRepeatsDueAtOnce)
{
    KeyRepeat repeat;
    repeat.SetRate(100'000'000, 0);
    const auto pressed = KeyRepeat::Clock::now();
    constexpr std::uint32_t key = 30;
    repeat.Press(key, 0, pressed);
    // Held 10 ms at the fastest rate followed, 1000 a second: the first repeat and 10 more.
    EXPECT_EQ(repeat.Due(pressed + 10ms).count, 11);
    // Held for an hour of busy waiting: 1000 at once, not millions.
    EXPECT_EQ(repeat.Due(pressed + 1h).count, 1000);
    // Released a day later by the compositor's clock: again 1000 at most.
    EXPECT_EQ(repeat.Release(key, 86'400'000).count, 1000);
    EXPECT_EQ(repeat.Due(pressed + 2h).count, 0);
}

} // namespace
} // namespace kov::wayland
