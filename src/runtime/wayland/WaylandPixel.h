#pragma once
// Where a surface position lies in the window's pixels.

#include <wayland-client.h>

#include <cmath>

namespace kov::wayland {

// Surface coordinates are fixed-point in the window's own units; a position inside pixel n
// (n <= x < n + 1) is pixel n, on both sides of 0 (a grab can carry the pointer outside).
inline int Pixel(wl_fixed_t coordinate)
{
    return static_cast<int>(std::floor(wl_fixed_to_double(coordinate)));
}

} // namespace kov::wayland
