// The window's icon built into the program.

#include "WindowIcon.h"

#include <gtest/gtest.h>

#include <utility>

namespace kov::test {
namespace {

TEST(WindowIcon, IsThe64PixelIconWithATransparentGroundAndAnOpaqueAssembly)
{
    const auto icon = LoadWindowIcon();
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->width, 64);
    ASSERT_EQ(icon->height, 64);
    ASSERT_EQ(icon->argb.size(), 64u * 64u);
    const auto alpha = [&](int x, int y) { return icon->argb[static_cast<std::size_t>(y * 64 + x)] >> 24; };
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}}) {
        EXPECT_EQ(alpha(x, y), 0u) << x << ", " << y;
    }
    int opaque = 0;
    int coloured = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            opaque += alpha(x, y) == 255;
            coloured += alpha(x, y) == 255 && (icon->argb[static_cast<std::size_t>(y * 64 + x)] & 0xffffff) != 0;
        }
    }
    EXPECT_GT(opaque, 64 * 64 / 3);
    EXPECT_GT(coloured, opaque / 2); // the colour channels are read too, not only alpha
}

} // namespace
} // namespace kov::test
