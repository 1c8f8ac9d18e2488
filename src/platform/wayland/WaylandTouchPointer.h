#pragma once
// A touchscreen as the pointer: the first finger down on the window is the pointer with the left
// button held. It goes down where the finger touches (a move there, then the press, at the
// compositor's time of the touch, so that two quick taps make a double-click), moves with the
// finger, and is released where the finger leaves. Other fingers, while that one is down, do
// nothing. A touch the compositor cancels (it took the touch over for a gesture of its own)
// ends without a click.

#include "InputQueue.h"

#include <cstdint>
#include <optional>

namespace kov::wayland {

class TouchPointer {
public:
    explicit TouchPointer(InputQueue& queue) : queue_(queue) {}
    TouchPointer(const TouchPointer&) = delete;
    TouchPointer& operator=(const TouchPointer&) = delete;

    // Finger `id` touched the window's surface at the compositor's time timeMs, on the
    // client-area pixel (x, y), counted as the pointer's position is. modifiers: the modifier keys
    // held, as pointer moves report them.
    void Down(std::int32_t id, std::uint32_t timeMs, int x, int y, std::int16_t modifiers) noexcept;
    // Finger `id` moved to the client-area pixel (x, y).
    void Motion(std::int32_t id, int x, int y, std::int16_t modifiers) noexcept;
    void Up(std::int32_t id) noexcept;
    // The compositor took every touch over, or the touchscreen went: the finger down is lifted
    // without a click.
    void Cancel() noexcept;

private:
    InputQueue& queue_;
    std::optional<std::int32_t> finger_; // the finger that is the pointer, while it is down
    int x_ = 0;
    int y_ = 0;
};

} // namespace kov::wayland
