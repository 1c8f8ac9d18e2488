// The picture search that tells the start-up measurement a picture is fully on screen: where it
// finds the picture, what it turns down, and the tolerance's edge.

#include "PictureSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kov::bench {
namespace {

constexpr int Pad = 3; // BGRX, as on a little-endian 24-bit screen
constexpr int PictureWidth = 20;
constexpr int PictureHeight = 15;

// Every pixel different from its neighbours and none black, so that no position matches by chance.
DecodedImage TestPicture()
{
    DecodedImage picture{PictureWidth, PictureHeight,
                         std::make_unique<std::uint8_t[]>(std::size_t{PictureWidth} * PictureHeight * 4)};
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            std::uint8_t* pixel = picture.pixels.get() + static_cast<std::size_t>(y * PictureWidth + x) * 4;
            pixel[0] = static_cast<std::uint8_t>(40 + x * 9);
            pixel[1] = static_cast<std::uint8_t>(60 + y * 11);
            pixel[2] = static_cast<std::uint8_t>(100 + (x * 7 + y * 5) % 90);
            pixel[Pad] = 0;
        }
    }
    return picture;
}

// A black window read-back, its rows padded beyond the last pixel as an XImage's may be.
struct WindowImage {
    int width;
    int height;
    std::size_t stride = static_cast<std::size_t>(width) * 4 + 12;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(stride * static_cast<std::size_t>(height));

    std::uint8_t* PixelAt(int x, int y)
    {
        return bytes.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
    }

    void Paste(const DecodedImage& picture, Offset at)
    {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* from = picture.pixels.get() + static_cast<std::size_t>(y * picture.width + x) * 4;
                std::copy(from, from + 4, PixelAt(at.x + x, at.y + y));
            }
        }
    }

    PixelView View() const { return {bytes.data(), width, height, stride}; }
};

std::optional<Offset> FindIn(const WindowImage& window, int tolerance = 0)
{
    return PictureSearch(TestPicture(), Pad, tolerance).Find(window.View());
}

TEST(PictureSearch, FindsThePictureAnywhereInTheWindow)
{
    struct Case {
        int width;
        int height;
        Offset at;
    };
    for (const Case& c : {Case{PictureWidth, PictureHeight, {0, 0}}, Case{40, 30, {7, 5}}, Case{40, 30, {20, 15}},
                          Case{516, 386, {2, 2}}}) {
        WindowImage window{c.width, c.height};
        window.Paste(TestPicture(), c.at);
        EXPECT_EQ(FindIn(window), c.at) << c.width << "x" << c.height << " at " << c.at.x << "," << c.at.y;
    }
}

// The picture in the bottom-right corner, with the window one pixel narrower or lower: the
// cut column then lies in the rows' padding and the cut row past the window, both in memory.
TEST(PictureSearch, APictureCutByTheWindowsEdgeIsNotThere)
{
    WindowImage window{40, 30};
    window.Paste(TestPicture(), {20, 15});
    PixelView narrower = window.View();
    --narrower.width;
    PixelView lower = window.View();
    --lower.height;
    const PictureSearch search(TestPicture(), Pad, 0);
    EXPECT_EQ(search.Find(window.View()), (Offset{20, 15}));
    EXPECT_EQ(search.Find(narrower), std::nullopt);
    EXPECT_EQ(search.Find(lower), std::nullopt);
    EXPECT_EQ(FindIn(WindowImage{40, 30}), std::nullopt);
}

// The last row lies between the sample points: only the whole comparison sees it missing.
TEST(PictureSearch, APartlyDrawnPictureDoesNotCount)
{
    const DecodedImage picture = TestPicture();
    WindowImage window{60, 40};
    window.Paste(picture, {3, 3});
    std::fill(window.PixelAt(3, 3 + PictureHeight - 1), window.PixelAt(3 + PictureWidth, 3 + PictureHeight - 1), 0);
    EXPECT_EQ(FindIn(window), std::nullopt);

    window.Paste(picture, {35, 20});
    EXPECT_EQ(FindIn(window), (Offset{35, 20}));
}

TEST(PictureSearch, ToleranceBoundsEveryColourChannelAndPaddingIsIgnored)
{
    struct Case {
        int tolerance;
        int channel;
        int change;
        bool found;
    };
    // The changed pixel is the picture's last one, which is no sample point.
    for (const Case& c : {Case{0, 0, 1, false}, Case{0, 2, -1, false}, Case{0, Pad, 77, true}, Case{32, 1, 32, true},
                          Case{32, 1, -32, true}, Case{32, 0, 33, false}, Case{32, 2, -33, false}}) {
        WindowImage window{30, 20};
        window.Paste(TestPicture(), {4, 2});
        std::uint8_t& byte = window.PixelAt(4 + PictureWidth - 1, 2 + PictureHeight - 1)[c.channel];
        byte = static_cast<std::uint8_t>(byte + c.change);
        EXPECT_EQ(FindIn(window, c.tolerance).has_value(), c.found)
            << "tolerance " << c.tolerance << ", channel " << c.channel << " changed by " << c.change;
    }
}

} // namespace
} // namespace kov::bench
