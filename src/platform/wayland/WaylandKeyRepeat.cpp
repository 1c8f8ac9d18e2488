#include "WaylandKeyRepeat.h"

#include <algorithm>

namespace kov::wayland {

namespace {

// The fastest repeat followed, far above any keyboard setting: a compositor that asks for more
// would have the program queue keys without end.
constexpr int MaxRate = 1000;
// The most repeats handed on at once: a key held through a long busy wait makes no more.
constexpr std::int64_t MaxRepeatsAtOnce = 1000;

int Capped(std::int64_t due)
{
    return static_cast<int>(std::clamp<std::int64_t>(due, 0, MaxRepeatsAtOnce));
}

} // namespace

void KeyRepeat::SetRate(int perSecond, int delayMs)
{
    perSecond_ = std::clamp(perSecond, 0, MaxRate);
    delayMs_ = std::max(0, delayMs);
    if (perSecond_ == 0) {
        held_.reset();
    }
}

std::int64_t KeyRepeat::RepeatsAfter(std::int64_t heldMs) const
{
    if (perSecond_ == 0 || heldMs < delayMs_) {
        return 0;
    }
    return 1 + (heldMs - delayMs_) * perSecond_ / 1000;
}

KeyRepeat::Repeats KeyRepeat::Finish(std::uint32_t timeMs)
{
    // Event times wrap at 32 bits; their difference does not care.
    const std::uint32_t heldMs = timeMs - held_->pressedMs;
    const std::int64_t due = RepeatsAfter(heldMs) - held_->given;
    const Repeats repeats{held_->key, Capped(due)};
    held_.reset();
    return repeats;
}

KeyRepeat::Repeats KeyRepeat::Press(std::uint32_t key, std::uint32_t timeMs, Clock::time_point readAt)
{
    const Repeats before = held_ ? Finish(timeMs) : Repeats{};
    if (perSecond_ > 0) {
        held_ = Held{key, timeMs, readAt, 0};
    }
    return before;
}

KeyRepeat::Repeats KeyRepeat::Release(std::uint32_t key, std::uint32_t timeMs)
{
    if (!held_ || held_->key != key) {
        return {};
    }
    return Finish(timeMs);
}

KeyRepeat::Repeats KeyRepeat::Due(Clock::time_point now)
{
    if (!held_) {
        return {};
    }
    const auto heldMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - held_->readAt).count();
    const std::int64_t due = RepeatsAfter(heldMs) - held_->given;
    if (due <= 0) {
        return {held_->key, 0};
    }
    held_->given += due;
    return {held_->key, Capped(due)};
}

} // namespace kov::wayland
