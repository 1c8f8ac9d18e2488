#include "Upscale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kov {
namespace {

struct UpscaleCase {
    ImageSize size;
    int scale;
};

class UpscaleTest : public testing::TestWithParam<UpscaleCase> {};

// Every pixel distinct, and every byte of it, so that a pixel copied from the wrong place or
// with its bytes in the wrong order shows.
std::vector<std::uint32_t> Numbered(ImageSize size)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0x01020304U * static_cast<std::uint32_t>(i + 1);
    }
    return pixels;
}

TEST_P(UpscaleTest, EveryPixelBecomesAScaleByScaleBlockAndNothingBeyond)
{
    const auto [size, scale] = GetParam();
    const std::vector<std::uint32_t> from = Numbered(size);
    const int width = size.width * scale;
    const int height = size.height * scale;
    constexpr std::uint32_t Untouched = 0xdeadbeef;
    // One pixel more than the image holds: writing past its end shows there.
    std::vector<std::uint32_t> to(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 1, Untouched);

    Upscale(reinterpret_cast<const std::uint8_t*>(from.data()), size, scale,
            reinterpret_cast<std::uint8_t*>(to.data()));

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(to[static_cast<std::size_t>(y * width + x)],
                      from[static_cast<std::size_t>(y / scale * size.width + x / scale)])
                << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(to.back(), Untouched);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UpscaleTest,
                         testing::Values(UpscaleCase{{3, 2}, 1}, UpscaleCase{{1, 1}, 2}, UpscaleCase{{3, 2}, 2},
                                         UpscaleCase{{5, 3}, 3}, UpscaleCase{{1, 4}, 2}, UpscaleCase{{4, 1}, 3}));

} // namespace
} // namespace kov
