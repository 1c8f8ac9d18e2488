#pragma once
// The Wayland title bar's look, pinned: pixels of the bar that the window draws itself, which the
// look's unit test and the end-to-end tests on a compositor's output check.

#include "TitleBarLook.h"

#include <cstdint>

namespace kov::test {

// Reference pixels of the bar, worked out from its look and pinned here: the ground, the
// caption's ink where the font covers a pixel wholly and where it covers it in part (the ground
// mixed with the text's colour by the coverage, to the nearest level), and the buttons' grounds
// and symbols (a square of 10 logical pixels centred in each 28-pixel button: the minimise
// button's a line on its ninth row, the close button's the two diagonals, each a logical pixel
// thick). Active: ground 36,36,36 and text 235,235,235; inactive: 64,64,72 and 160,160,168; a
// hovered close button 196,43,28 with a white cross, a hovered minimise button 88,88,88.
struct TitleBarPixel {
    int scale;
    wayland::TitleBarState state;
    int x, y; // in the bar's pixels at the scale
    std::uint32_t xrgb;
};

inline constexpr wayland::TitleBarState BarActive{};
inline constexpr wayland::TitleBarState BarInactive{.active = false};
inline constexpr wayland::TitleBarState BarCloseHovered{.hovered = wayland::TitleButton::Close};
inline constexpr wayland::TitleBarState BarMinimiseHovered{.hovered = wayland::TitleButton::Minimise};
inline constexpr wayland::TitleBarState BarCloseHoveredInactive{.active = false,
                                                                .hovered = wayland::TitleButton::Close};
inline constexpr wayland::TitleBarState BarMinimiseHoveredInactive{.active = false,
                                                                   .hovered = wayland::TitleButton::Minimise};

// The caption starts 8 logical pixels in: its ink at scale 1 in the "O" of "KOV" (17, 11), whole,
// and its "V" (22, 8), covered 153 / 255; at scale 2 in the "K"'s stem (19, 15), whole, and
// beside it (18, 15), covered 164 / 255.
inline constexpr TitleBarPixel TitleBarReference[] = {
    // Scale 1: the bar is 516 x 24; minimise at 460 to 487, close at 488 to 515.
    {1, BarActive, 2, 12, 0x242424},
    {1, BarActive, 30, 2, 0x242424},
    {1, BarActive, 458, 12, 0x242424},
    {1, BarActive, 17, 11, 0xebebeb},
    {1, BarActive, 22, 8, 0x9b9b9b},
    {1, BarActive, 462, 3, 0x242424},
    {1, BarActive, 473, 15, 0xebebeb},
    {1, BarActive, 473, 14, 0x242424},
    {1, BarActive, 473, 16, 0x242424},
    {1, BarActive, 490, 3, 0x242424},
    {1, BarActive, 497, 7, 0xebebeb},
    {1, BarActive, 506, 7, 0xebebeb},
    {1, BarActive, 501, 11, 0xebebeb},
    {1, BarActive, 501, 7, 0x242424},
    {1, BarInactive, 2, 12, 0x404048},
    {1, BarInactive, 17, 11, 0xa0a0a8},
    {1, BarInactive, 22, 8, 0x7a7a82},
    {1, BarInactive, 473, 15, 0xa0a0a8},
    {1, BarInactive, 300, 2, 0x404048},
    {1, BarInactive, 400, 22, 0x404048},
    {1, BarInactive, 458, 12, 0x404048},
    {1, BarInactive, 490, 3, 0x404048},
    {1, BarInactive, 497, 7, 0xa0a0a8},
    {1, BarCloseHovered, 490, 3, 0xc42b1c},
    {1, BarCloseHovered, 497, 7, 0xffffff},
    {1, BarCloseHovered, 462, 3, 0x242424},
    {1, BarMinimiseHovered, 462, 3, 0x585858},
    {1, BarMinimiseHovered, 473, 15, 0xebebeb},
    {1, BarMinimiseHovered, 490, 3, 0x242424},
    // Scale 2: the bar is 1032 x 48; minimise at 920 to 975, close at 976 to 1031.
    {2, BarActive, 4, 24, 0x242424},
    {2, BarActive, 916, 24, 0x242424},
    {2, BarActive, 19, 15, 0xebebeb},
    {2, BarActive, 18, 15, 0xa4a4a4},
    {2, BarActive, 947, 30, 0xebebeb},
    {2, BarActive, 947, 31, 0xebebeb},
    {2, BarActive, 947, 29, 0x242424},
    {2, BarActive, 947, 32, 0x242424},
    {2, BarActive, 994, 14, 0xebebeb},
    {2, BarActive, 995, 14, 0xebebeb},
    {2, BarActive, 996, 14, 0x242424},
    {2, BarActive, 1013, 14, 0xebebeb},
    {2, BarActive, 980, 4, 0x242424},
    {2, BarInactive, 4, 24, 0x404048},
    {2, BarInactive, 600, 4, 0x404048},
    {2, BarInactive, 800, 44, 0x404048},
    {2, BarInactive, 916, 24, 0x404048},
    {2, BarInactive, 980, 4, 0x404048},
    {2, BarInactive, 19, 15, 0xa0a0a8},
    {2, BarInactive, 18, 15, 0x7e7e86},
    {2, BarInactive, 947, 30, 0xa0a0a8},
    {2, BarInactive, 994, 14, 0xa0a0a8},
    {2, BarCloseHovered, 980, 4, 0xc42b1c},
    {2, BarCloseHovered, 994, 14, 0xffffff},
    {2, BarMinimiseHovered, 924, 4, 0x585858},
    {2, BarMinimiseHovered, 947, 30, 0xebebeb},
    // A hovered button on an inactive bar: the button as on the active one, its minimise symbol and
    // the rest of the bar in the inactive colours.
    {1, BarCloseHoveredInactive, 2, 12, 0x404048},
    {1, BarCloseHoveredInactive, 490, 3, 0xc42b1c},
    {1, BarCloseHoveredInactive, 497, 7, 0xffffff},
    {1, BarMinimiseHoveredInactive, 2, 12, 0x404048},
    {1, BarMinimiseHoveredInactive, 462, 3, 0x585858},
    {1, BarMinimiseHoveredInactive, 473, 15, 0xa0a0a8},
    {2, BarCloseHoveredInactive, 4, 24, 0x404048},
    {2, BarCloseHoveredInactive, 980, 4, 0xc42b1c},
    {2, BarCloseHoveredInactive, 994, 14, 0xffffff},
    {2, BarMinimiseHoveredInactive, 4, 24, 0x404048},
    {2, BarMinimiseHoveredInactive, 924, 4, 0x585858},
    {2, BarMinimiseHoveredInactive, 947, 30, 0xa0a0a8},
};

} // namespace kov::test
