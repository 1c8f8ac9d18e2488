// The application icon: a square, supersampled render of the whole coupling
// on a transparent ground, framed to fill the square; and the committed files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>

#include "assembly.h"
#include "icon.h"
#include "image.h"
#include "renderer.h"

namespace kov::framegen {
namespace {

// What the icon checks look at, read from RGBA bytes.
struct Coverage {
    int size = 0;
    int left = 0, top = 0, right = -1, bottom = -1; // box round every pixel with any alpha
    double opaqueShare = 0.0;                       // pixels with alpha 255
    int partial = 0;                                // pixels with alpha strictly between 0 and 255
    int darkest = 255, brightest = 0;
    bool cornersClear = true; // the four corners have alpha 0
};

Coverage measure(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    EXPECT_EQ(width, height);
    Coverage c;
    c.size = width;
    c.left = width;
    c.top = height;
    int opaque = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  4;
            const int alpha = rgba[i + 3];
            const bool corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
            if (corner && alpha != 0)
                c.cornersClear = false;
            if (alpha == 0)
                continue;
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x);
            c.top = std::min(c.top, y);
            c.bottom = std::max(c.bottom, y);
            if (alpha < 255) {
                ++c.partial;
                continue;
            }
            ++opaque;
            const int grey = (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3;
            c.darkest = std::min(c.darkest, grey);
            c.brightest = std::max(c.brightest, grey);
        }
    }
    c.opaqueShare = static_cast<double>(opaque) / (width * height);
    return c;
}

// The checks every icon, rendered or committed, must pass.
void expectAGoodIcon(const Coverage& c)
{
    SCOPED_TRACE(std::to_string(c.size) + " px");
    EXPECT_TRUE(c.cornersClear);
    // Framed tightly: the silhouette spans most of the square on its longer
    // side and is centred, yet touches no edge where the fill leaves room for
    // a pixel on either side (at 16 px it leaves less than one in all).
    if (c.size * (1.0 - kIconFill) >= 1.5) {
        EXPECT_GT(c.left, 0);
        EXPECT_GT(c.top, 0);
        EXPECT_LT(c.right, c.size - 1);
        EXPECT_LT(c.bottom, c.size - 1);
    }
    const int span = std::max(c.right - c.left + 1, c.bottom - c.top + 1);
    EXPECT_GE(span, c.size * 0.88);
    EXPECT_NEAR((c.left + c.right + 1) * 0.5, c.size * 0.5, c.size * 0.04 + 1.0);
    EXPECT_NEAR((c.top + c.bottom + 1) * 0.5, c.size * 0.5, c.size * 0.04 + 1.0);
    // The coupling covers a good share of it, with soft (coverage) edges...
    EXPECT_GE(c.opaqueShare, 0.45);
    EXPECT_GE(c.partial, c.size); // roughly the outline's length at least
    // ...and is lit and shaded, not a flat stamp.
    EXPECT_GT(c.brightest - c.darkest, 120);
}

Coverage measure(const RgbaImage& image)
{
    return measure(image.width(), image.height(), image.bytes());
}

TEST(Icon, RendersAFramedShadedCouplingOnATransparentSquareAtEachSize)
{
    const Assembly assembly;
    for (const int size : {48, 64}) {
        const RgbaImage icon = renderIcon(assembly, size);
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        expectAGoodIcon(measure(icon));
    }
}

TEST(Icon, FramingFollowsTheSilhouetteNotTheSize)
{
    // The same view at every size: the silhouette's box scales with the square.
    const Assembly assembly;
    const Coverage small = measure(renderIcon(assembly, 48));
    const Coverage large = measure(renderIcon(assembly, 96));
    EXPECT_NEAR(small.left / 48.0, large.left / 96.0, 0.03);
    EXPECT_NEAR(small.top / 48.0, large.top / 96.0, 0.03);
    EXPECT_NEAR(small.right / 48.0, large.right / 96.0, 0.03);
    EXPECT_NEAR(small.bottom / 48.0, large.bottom / 96.0, 0.03);
}

TEST(Icon, CoverageRenderDoesNotDependOnTheNumberOfThreadsAndRejectsBadSettings)
{
    const Assembly assembly;
    EXPECT_EQ(renderIcon(assembly, 40, 1).bytes(), renderIcon(assembly, 40, 3).bytes());
    EXPECT_THROW(renderIcon(assembly, 0), std::invalid_argument);
    const Renderer renderer(assembly, {16, 16, 1, 1});
    EXPECT_THROW(renderer.renderCoverage(iconSlot(assembly), 0), std::invalid_argument);
}

TEST(CommittedIcons, EveryThemeAndWindowsSizeIsAGoodIconOfThatSize)
{
    std::vector<std::filesystem::path> paths;
    for (const int size : kIconSizes) {
        paths.push_back(iconPath(KOV_ICON_ROOT, size));
    }
    for (const int size : kWindowsOnlyIconSizes) {
        paths.push_back(iconPath(KOV_WINDOWS_ICON_ROOT, size));
    }
    for (const std::filesystem::path& path : paths) {
        const int size = std::stoi(path.parent_path().parent_path().filename().string());
        SCOPED_TRACE(path.string());
        png_image read{};
        read.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&read, path.c_str()), 0) << read.message;
        EXPECT_NE(read.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "stored without alpha";
        read.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(read));
        ASSERT_NE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr), 0) << read.message;
        EXPECT_EQ(read.width, static_cast<png_uint_32>(size));
        EXPECT_EQ(read.height, static_cast<png_uint_32>(size));
        expectAGoodIcon(measure(static_cast<int>(read.width), static_cast<int>(read.height), pixels));
    }
}

} // namespace
} // namespace kov::framegen
