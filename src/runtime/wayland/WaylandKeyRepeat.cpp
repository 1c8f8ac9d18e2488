/*
 * Tracks one held key and works out how many repeats it has earned: none before the delay, then
 * one at the delay and more at the set rate. Press and Release time a hold from the events' own
 * millisecond stamps, while Due times it on the steady clock from when the press was read. `given`
 * counts the repeats Due has handed out, so each way of counting returns only what is still owed.
 * A rate of 0 turns repetition off.
 */
#include "WaylandKeyRepeat.h"

#include <algorithm>

namespace kov::wayland {

void KeyRepeat::SetRate(int perSecond, int delayMs)
{
    perSecond_ = std::max(0, perSecond);
    delayMs_ = std::max(0, delayMs);
    if (perSecond_ == 0) {
        // A key held now would otherwise keep repeating at the rate it was pressed with.
        held_.reset();
    }
}

std::int64_t KeyRepeat::RepeatsAfter(std::int64_t heldMs) const
{
    if (perSecond_ == 0 || heldMs < delayMs_) {
        return 0;
    }
    // The first repeat comes exactly at the delay; for example, a 600 ms delay at 25 a second and
    // a 1000 ms hold give 1 + 400 * 25 / 1000 = 11.
    return 1 + (heldMs - delayMs_) * perSecond_ / 1000;
}

KeyRepeat::Repeats KeyRepeat::Finish(std::uint32_t timeMs)
{
    // Event times wrap at 32 bits; their difference does not care.
    const std::uint32_t heldMs = timeMs - held_->pressedMs;
    const std::int64_t due = RepeatsAfter(heldMs) - held_->given;
    // The clamp covers Due having already given more than the event times account for.
    const Repeats repeats{held_->key, static_cast<int>(std::max<std::int64_t>(0, due))};
    held_.reset();
    return repeats;
}

KeyRepeat::Repeats KeyRepeat::Press(std::uint32_t key, std::uint32_t timeMs, Clock::time_point readAt)
{
    // A new press ends the previous hold at the new event's time.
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
    return {held_->key, static_cast<int>(due)};
}

} // namespace kov::wayland
