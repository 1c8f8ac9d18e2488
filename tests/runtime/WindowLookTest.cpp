// The sunken edge as every back end paints it.

#include "WindowLook.h"

#include <gtest/gtest.h>

#include <vector>

namespace kov::test {
namespace {

struct Painted {
    int x, y, width, height;
    Rgb colour;
    bool operator==(const Painted&) const = default;
};

// A surface at (1, 1), 6 x 10, in a client area of 8 x 6: its bottom lines lie below the client
// area, its sides reach down past it.
TEST(PaintEdge, PaintsTheLinesInOrderCutToTheClientAreaAndAtTheScale)
{
    constexpr SurfaceLayout surface{.left = 1, .top = 1, .outerWidth = 6, .outerHeight = 10, .edge = 2};
    constexpr Rgb outerShadow{128, 128, 128};
    constexpr Rgb innerShadow{64, 64, 64};
    constexpr Rgb outerLight{255, 255, 255};
    constexpr Rgb innerLight{212, 208, 200};
    const std::vector<Painted> unscaled{
        {1, 1, 5, 1, outerShadow}, {1, 1, 1, 5, outerShadow}, {6, 1, 1, 5, outerLight},
        {2, 2, 3, 1, innerShadow}, {2, 2, 1, 4, innerShadow}, {5, 2, 1, 4, innerLight},
    };
    for (const int scale : {1, 2, 3}) {
        std::vector<Painted> painted;
        PaintEdge(surface, 8, 6, scale, [&](Rect r, Rgb colour) {
            painted.push_back({r.x, r.y, r.width, r.height, colour});
        });
        std::vector<Painted> expected;
        expected.reserve(unscaled.size());
        for (const Painted& p : unscaled) {
            expected.push_back({p.x * scale, p.y * scale, p.width * scale, p.height * scale, p.colour});
        }
        EXPECT_EQ(painted, expected) << "scale " << scale;
    }
}

} // namespace
} // namespace kov::test
