#include "WaylandTouchPointer.h"

namespace kov::wayland {

namespace {

// A cancelled touch is released here, outside the window's client area: the input translator
// ends the press there without a click, as for a drag that left the window. Sending no release
// at all would leave the translator waiting for one, and the next release (of the mouse, say)
// would click.
constexpr int Outside = -1;

} // namespace

void TouchPointer::Down(std::int32_t id, std::uint32_t timeMs, int x, int y, std::int16_t modifiers) noexcept
{
    if (finger_) {
        return;
    }
    finger_ = id;
    x_ = x;
    y_ = y;
    // As a mouse would: the pointer gets there with no button held, then the button goes down.
    queue_.Push(PointerMovedEvent{x_, y_, 0, modifiers});
    queue_.Push(ButtonDownEvent{timeMs, x_, y_});
}

void TouchPointer::Motion(std::int32_t id, int x, int y, std::int16_t modifiers) noexcept
{
    // As for the pointer, a move within a pixel is no move in the window's pixels.
    if (finger_ != id || (x == x_ && y == y_)) {
        return;
    }
    x_ = x;
    y_ = y;
    queue_.Push(PointerMovedEvent{x_, y_, 1, modifiers});
}

void TouchPointer::Up(std::int32_t id) noexcept
{
    if (finger_ != id) {
        return;
    }
    finger_.reset();
    queue_.Push(ButtonUpEvent{x_, y_});
}

void TouchPointer::Cancel() noexcept
{
    if (!finger_) {
        return;
    }
    finger_.reset();
    queue_.Push(ButtonUpEvent{Outside, Outside});
}

} // namespace kov::wayland
