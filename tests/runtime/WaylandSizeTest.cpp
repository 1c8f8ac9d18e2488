// The size the Wayland window takes for a configuration: its own, unless the compositor fixes
// a larger one; and its geometry on it: the whole, unless the compositor fixes a smaller one.

#include "WaylandToplevel.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

using wayland::ContentSize;

// One configuration: the size the compositor sends, whether it fixes that size, and the size the
// window must take. `what` describes the case.
struct SizeCase {
    const char* what;
    ContentSize configured;
    bool fixedByCompositor;
    ContentSize taken;
};

// googletest prints a failing parameter with this, so the failure shows the case's description
// instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.what;
}

class TakenSize : public ::testing::TestWithParam<SizeCase> {};

// The window's own size: a 512 by 384 picture plus its two-pixel edge.
constexpr ContentSize Own{516, 386};

TEST_P(TakenSize, IsTheWindowsOwnUnlessTheCompositorFixesALargerOne)
{
    const SizeCase& c = GetParam();
    const ContentSize taken = wayland::TakenSize(Own, c.configured, c.fixedByCompositor);
    EXPECT_EQ(taken.width, c.taken.width);
    EXPECT_EQ(taken.height, c.taken.height);
}

// Unfixed sizes are ignored. A fixed size gives the larger of own and configured in each
// dimension, with 0 leaving the window's own. Width is capped at 16384, as 1 << 30 shows.
INSTANTIATE_TEST_SUITE_P(
    Configurations, TakenSize,
    ::testing::Values(SizeCase{"a floating window suggested larger keeps its size", {1920, 1080}, false, Own},
                      SizeCase{"a floating window suggested smaller keeps its size", {200, 100}, false, Own},
                      SizeCase{"maximised or full screen takes the larger size", {1920, 1080}, true, {1920, 1080}},
                      SizeCase{"a size left to the window (0) keeps its own", {0, 0}, true, Own},
                      SizeCase{"a smaller tile never cuts the client area", {300, 900}, true, {516, 900}},
                      SizeCase{"a size beyond any output is not followed", {1 << 30, 2000}, true, {16384, 2000}}));

struct GeometryCase {
    const char* what;
    ContentSize configured;
    bool fixedByCompositor;
    Rect geometry;
};

void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << c.what;
}

class WindowGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometry, IsTheWholeSurfaceUnlessTheCompositorFixesASmallerSizeWhichLiesInTheMiddle)
{
    const GeometryCase& c = GetParam();
    // Geometry is worked out on the size the window actually takes, as TakenSize returns it.
    const ContentSize surface = wayland::TakenSize(Own, c.configured, c.fixedByCompositor);
    const Rect geometry = wayland::WindowGeometry(surface, c.configured, c.fixedByCompositor);
    EXPECT_EQ(geometry.x, c.geometry.x);
    EXPECT_EQ(geometry.y, c.geometry.y);
    EXPECT_EQ(geometry.width, c.geometry.width);
    EXPECT_EQ(geometry.height, c.geometry.height);
}

// For {508, 900} the surface is 516 wide, so the 8 extra columns are split 4 and 4. For {301, 386}
// the 215 extra give 107 left and 108 right. For {1024, 300} the 86 extra rows give 43 above.
INSTANTIATE_TEST_SUITE_P(
    Configurations, WindowGeometry,
    ::testing::Values(
        GeometryCase{"a floating window suggested smaller keeps its whole", {200, 100}, false, {0, 0, 516, 386}},
        GeometryCase{"maximised: the whole larger surface", {1920, 1080}, true, {0, 0, 1920, 1080}},
        GeometryCase{"a size left to the window (0)", {0, 0}, true, {0, 0, 516, 386}},
        GeometryCase{"a narrow tall tile: cut equally left and right", {508, 900}, true, {4, 0, 508, 900}},
        GeometryCase{"an odd cut leaves the extra pixel on the right", {301, 386}, true, {107, 0, 301, 386}},
        GeometryCase{"a short wide tile: cut equally top and bottom", {1024, 300}, true, {0, 43, 1024, 300}}));

} // namespace
} // namespace kov::test
