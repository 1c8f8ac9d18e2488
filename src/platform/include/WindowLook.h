#pragma once
// What every back end draws around the picture: the classic sunken edge of Picture1, two
// pixels on every side (dark lines top and left, light ones right and bottom), on black.

#include "WindowLayout.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kov {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Rect {
    int x, y, width, height;
};

struct ColouredRect {
    Rect rect;
    Rgb colour;
};

inline constexpr Rgb Black{0, 0, 0};

// A colour as one 32-bit pixel with red in bits 16-23, green in 8-15 and blue in 0-7: X11's
// 24-bit visuals and wl_shm's XRGB8888 alike.
constexpr std::uint32_t Xrgb(Rgb colour)
{
    return (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

// The eight lines of the edge in client-area pixels, to be filled in this order (the inner lines
// overlap the outer ones at the corners). The bottom ones lie below the client area: clip them.
constexpr std::array<ColouredRect, 8> EdgeLines(const SurfaceLayout& surface)
{
    constexpr Rgb outerShadow{128, 128, 128};
    constexpr Rgb innerShadow{64, 64, 64};
    constexpr Rgb outerLight{255, 255, 255};
    constexpr Rgb innerLight{212, 208, 200};
    const int x = surface.left;
    const int y = surface.top;
    const int w = surface.outerWidth;
    const int h = surface.outerHeight;
    return {{
        {{x, y, w - 1, 1}, outerShadow},
        {{x, y, 1, h - 1}, outerShadow},
        {{x, y + h - 1, w, 1}, outerLight},
        {{x + w - 1, y, 1, h}, outerLight},
        {{x + 1, y + 1, w - 3, 1}, innerShadow},
        {{x + 1, y + 1, 1, h - 3}, innerShadow},
        {{x + 1, y + h - 2, w - 2, 1}, innerLight},
        {{x + w - 2, y + 1, 1, h - 2}, innerLight},
    }};
}

// Picture1's inner area in client-area pixels: where a picture's top-left corner goes.
constexpr Rect InnerArea(const SurfaceLayout& surface)
{
    return {surface.left + surface.edge, surface.top + surface.edge, surface.InnerWidth(), surface.InnerHeight()};
}

// The part of a rectangle inside the client area (width or height 0 when none is).
constexpr Rect ClipToClient(Rect r, int clientWidth, int clientHeight)
{
    const int left = r.x < 0 ? 0 : r.x;
    const int top = r.y < 0 ? 0 : r.y;
    const int right = r.x + r.width > clientWidth ? clientWidth : r.x + r.width;
    const int bottom = r.y + r.height > clientHeight ? clientHeight : r.y + r.height;
    return {left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
}

// A rectangle of client-area pixels in window pixels, `scale` of them to a client-area pixel.
constexpr Rect Scaled(Rect r, int scale)
{
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

// A position in window pixels back in client-area pixels, rounded down (also left of and above
// the window, where a held button still reports the pointer).
constexpr int Unscaled(int position, int scale)
{
    return position >= 0 ? position / scale : -((scale - 1 - position) / scale);
}

// Paints the edge: hands each of its lines to `fill` in order, cut to the client area and in
// window pixels, `scale` of them to a client-area pixel each way. Lines that lie wholly outside
// the client area are left out.
void PaintEdge(const SurfaceLayout& surface, int clientWidth, int clientHeight, int scale,
               const std::function<void(Rect, Rgb)>& fill);

} // namespace kov
