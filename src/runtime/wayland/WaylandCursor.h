#pragma once
// The pointer's image over the window: a plain arrow of the program's own. On Wayland the
// client sets it each time the pointer enters; without it the pointer would keep whatever
// image it last had (a resize arrow from the frame's edge) or none at all.

#include "WaylandHandles.h"

#include <cstdint>

namespace kov::wayland {

class Cursor {
public:
    Cursor(wl_compositor* compositor, wl_shm* shm);
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Shows the arrow for the pointer that entered with the given serial, drawn for the scale.
    void Show(wl_pointer* pointer, std::uint32_t serial, int scale) noexcept;

private:
    void Draw(int scale);

    wl_shm* shm_;
    WlSurface surface_;
    WlBuffer buffer_;
    int scale_ = 0;
};

} // namespace kov::wayland
