// The desktop's scale from the text of its resources, as the X11 back end reads Xft.dpi.

#include "DisplayScale.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kov::x11 {
namespace {

TEST(X11DisplayScale, FollowsTheLastXftDpiInTheResources)
{
    const std::vector<std::pair<std::string, int>> cases{
        {"", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t191\n", 1},
        {"Xft.dpi:\t192\n", 2},
        {"  Xft.dpi :  192.0  ", 2},
        {"Xft.antialias:\t1\nXft.dpi:\t288\nXft.hinting:\t1\n", 3},
        {"Xft.dpi:\t192\nXft.dpi:\t96\n", 1},
        {"Xft.dpix:\t192\n", 1},
        {"Xft.dpi:\tlarge\n", 1},
        {"Xft.dpi:\t-192\n", 1},
        {"Xft.dpi:\t1e300\n", MaximumScale},
    };
    for (const auto& [resources, scale] : cases) {
        EXPECT_EQ(DisplayScaleOf(resources), scale) << resources;
    }
}

} // namespace
} // namespace kov::x11
