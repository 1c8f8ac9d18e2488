#pragma once
// Key repeat, which Wayland leaves to the client: the compositor says how fast and after what
// delay, and the last repeating key pressed repeats until it is released or the keyboard focus
// goes. How many repeats are due is worked out when asked, not on a timer: the window reads
// its events only when the program pumps them.
//
// Two clocks meet here. While the key is held, repeats count from when the press was read, on
// the monotonic clock (the compositor's event times are on a clock of its own). When the key
// is released, or another repeating key is pressed, the two event times tell exactly how long
// it was held, and the repeats not given yet are given then.

#include <chrono>
#include <cstdint>
#include <optional>

namespace kov::wayland {

class KeyRepeat {
public:
    using Clock = std::chrono::steady_clock;

    struct Repeats {
        std::uint32_t key = 0;
        int count = 0;
    };

    // From the compositor: repeats a second (0: keys do not repeat; at most 1000) and the delay
    // before the first one. No more than 1000 repeats are due at once.
    void SetRate(int perSecond, int delayMs);

    // A repeating key went down at the compositor's time timeMs, read at readAt. What the key
    // held before is due up to then is returned (count 0 when nothing is), and it repeats no
    // more.
    Repeats Press(std::uint32_t key, std::uint32_t timeMs, Clock::time_point readAt);
    // A key went up at the compositor's time timeMs: if it is the repeating one, the repeats
    // still due for it, and it repeats no more.
    Repeats Release(std::uint32_t key, std::uint32_t timeMs);
    // The keyboard focus went: no more repeats.
    void Stop() { held_.reset(); }
    // The repeats due by now and not given yet, counted as given.
    Repeats Due(Clock::time_point now);

private:
    struct Held {
        std::uint32_t key;
        std::uint32_t pressedMs;
        Clock::time_point readAt;
        std::int64_t given;
    };

    // How many repeats a key held for heldMs has made.
    std::int64_t RepeatsAfter(std::int64_t heldMs) const;
    Repeats Finish(std::uint32_t timeMs);

    int perSecond_ = 25;
    int delayMs_ = 600;
    std::optional<Held> held_;
};

} // namespace kov::wayland
