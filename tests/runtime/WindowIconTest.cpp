// The window's icon built into the program.

#include "WindowIcon.h"

#include <gtest/gtest.h>

#include <utility>

namespace kov::test {
namespace {

Uint8 AlphaAt(SDL_Surface* icon, int x, int y)
{
    const auto* pixel = static_cast<const Uint8*>(icon->pixels) + y * icon->pitch + x * 4;
    return pixel[3]; // RGBA32: alpha is the fourth byte
}

TEST(WindowIcon, IsThe64PixelIconWithATransparentGroundAndAnOpaqueAssembly)
{
    const SurfacePtr icon = LoadWindowIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    EXPECT_EQ(icon->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}}) {
        EXPECT_EQ(AlphaAt(icon.get(), x, y), 0) << x << ", " << y;
    }
    int opaque = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            opaque += AlphaAt(icon.get(), x, y) == 255;
        }
    }
    EXPECT_GT(opaque, 64 * 64 / 3);
}

} // namespace
} // namespace kov::test
