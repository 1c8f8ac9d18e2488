// The desktop's scale from the text of its resources, as the X11 back end reads Xft.dpi, by the
// whole-number rule that the Windows back end follows too: the nearest whole multiple of 96
// dots an inch (a half rounds up), lowered until the window fits the screen.

#include "DisplayScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov::x11 {
namespace {

TEST(X11DisplayScale, FollowsTheLastXftDpiInTheResourcesToTheNearestWholeScaleThatFits)
{
    constexpr ImageSize Client{516, 386};
    constexpr ImageSize LargeScreen{3840, 2160};
    struct Case {
        std::string resources;
        ImageSize screen;
        int scale;
    };
    const std::vector<Case> cases{
        {"", LargeScreen, 1},
        {"Xft.dpi:\t96\n", LargeScreen, 1},
        {"Xft.dpi:\t120\n", LargeScreen, 1}, // 125 %
        {"Xft.dpi:\t143\n", LargeScreen, 1},
        {"Xft.dpi:\t144\n", LargeScreen, 2}, // 150 %: a half rounds up
        {"Xft.dpi:\t191\n", LargeScreen, 2},
        {"  Xft.dpi :  192.0  ", LargeScreen, 2},
        {"Xft.antialias:\t1\nXft.dpi:\t288\nXft.hinting:\t1\n", LargeScreen, 3},
        {"Xft.dpi:\t192\nXft.dpi:\t96\n", LargeScreen, 1},
        {"Xft.dpix:\t192\n", LargeScreen, 1},
        {"Xft.dpi:\tlarge\n", LargeScreen, 1},
        {"Xft.dpi:\t-192\n", LargeScreen, 1},
        {"Xft.dpi:\t1e300\n", LargeScreen, MaximumScale},
        // Lowered until the window fits: 3 x 386 rows do not fit 1080, 2 x 516 columns fit 1080.
        {"Xft.dpi:\t288\n", {1920, 1080}, 2},
        {"Xft.dpi:\t288\n", {1031, 1080}, 1},
        {"Xft.dpi:\t192\n", {1032, 772}, 2},
        {"Xft.dpi:\t192\n", {1032, 771}, 1},
        // A screen of no known size is not looked at.
        {"Xft.dpi:\t288\n", {0, 0}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayScaleOf(c.resources, Client, c.screen), c.scale)
            << c.resources << " on " << c.screen.width << "x" << c.screen.height;
    }
}

} // namespace
} // namespace kov::x11
