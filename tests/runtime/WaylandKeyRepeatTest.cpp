// Wayland key repeat counted on two clocks, the compositor's and the program's: repeats after the
// delay at the rate, the last key pressed, and under a compositor that asks for a rate no
// keyboard has, repeats bounded however long the key is held and the program is busy.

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

TEST(KeyRepeat, RepeatsComeAfterTheDelayAtTheRateAndEndAtTheRelease)
{
    using namespace std::chrono;
    const KeyRepeat::Clock::time_point read{};
    constexpr std::uint32_t Dot = 52;
    constexpr std::uint32_t Slash = 53;
    constexpr std::uint32_t Pressed = 0xffffff00; // the compositor's clock wraps while the key is held

    KeyRepeat repeat;
    repeat.SetRate(25, 600); // every 40 ms after 600 ms
    EXPECT_EQ(repeat.Press(Dot, Pressed, read).count, 0);
    const struct {
        milliseconds at;
        int due;
    } held[] = {{599ms, 0}, {600ms, 1}, {600ms, 0}, {639ms, 0}, {640ms, 1}, {760ms, 3}};
    for (const auto& step : held) {
        const KeyRepeat::Repeats due = repeat.Due(read + step.at);
        EXPECT_EQ(due.count, step.due) << step.at.count() << " ms";
        EXPECT_EQ(due.key, Dot);
    }
    // Another key's release changes nothing; this key's release 1000 ms after its press, by the
    // compositor's clock, gives what was due by then and not given yet: 11 in all.
    EXPECT_EQ(repeat.Release(Slash, Pressed + 900).count, 0);
    const KeyRepeat::Repeats last = repeat.Release(Dot, Pressed + 1000);
    EXPECT_EQ(last.key, Dot);
    EXPECT_EQ(last.count, 11 - 5);
    EXPECT_EQ(repeat.Due(read + 10s).count, 0);
}

TEST(KeyRepeat, TheLastKeyPressedRepeatsAndNothingDoesWithoutARateOrAfterTheFocusWent)
{
    using namespace std::chrono;
    const KeyRepeat::Clock::time_point read{};
    KeyRepeat repeat;
    repeat.SetRate(25, 600);
    repeat.Press(52, 1000, read);
    // The second press ends the first key's repeats, with those due before it.
    const KeyRepeat::Repeats first = repeat.Press(53, 1700, read + 700ms);
    EXPECT_EQ(first.key, 52u);
    EXPECT_EQ(first.count, 3);
    const KeyRepeat::Repeats second = repeat.Due(read + 1300ms);
    EXPECT_EQ(second.key, 53u);
    EXPECT_EQ(second.count, 1);

    repeat.Stop();
    EXPECT_EQ(repeat.Due(read + 10s).count, 0);
    EXPECT_EQ(repeat.Release(53, 20000).count, 0);

    repeat.SetRate(0, 600);
    repeat.Press(52, 1000, read);
    EXPECT_EQ(repeat.Due(read + 10s).count, 0);
    EXPECT_EQ(repeat.Release(52, 11000).count, 0);
}

} // namespace
} // namespace kov::wayland
