// The window's icon built into the program, as _NET_WM_ICON words.

#include "WindowIcon.h"

#include <png.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kov::x11 {
namespace {

// The 64-pixel PNG as 0xAARRGGBB words, read here with libpng on its own.
std::vector<std::uint32_t> PngPixels()
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint32_t> pixels;
    if (png_image_begin_read_from_file(&image, KOV_ICON_PNG) != 0) {
        image.format = PNG_FORMAT_BGRA;
        pixels.resize(std::size_t{image.width} * image.height);
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
            pixels.clear();
        }
    }
    png_image_free(&image);
    return pixels;
}

TEST(WindowIcon, IsThe64PixelPngWithATransparentGroundAndAnOpaqueAssembly)
{
    const std::span<const std::uint32_t> words = WindowIconWords();
    ASSERT_EQ(words.size(), 2u + 64u * 64u);
    EXPECT_EQ(words[0], 64u);
    EXPECT_EQ(words[1], 64u);
    const std::span<const std::uint32_t> argb = words.subspan(2);
    EXPECT_EQ(std::vector<std::uint32_t>(argb.begin(), argb.end()), PngPixels());

    const auto alpha = [&](int x, int y) { return argb[static_cast<std::size_t>(y * 64 + x)] >> 24; };
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}}) {
        EXPECT_EQ(alpha(x, y), 0u) << x << ", " << y;
    }
    int opaque = 0;
    int coloured = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            opaque += alpha(x, y) == 255;
            coloured += alpha(x, y) == 255 && (argb[static_cast<std::size_t>(y * 64 + x)] & 0xffffff) != 0;
        }
    }
    EXPECT_GT(opaque, 64 * 64 / 3);
    EXPECT_GT(coloured, opaque / 2); // the colour channels are there too, not only alpha
}

} // namespace
} // namespace kov::x11
