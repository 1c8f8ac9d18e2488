// The size the Wayland window takes for a configuration: its own, unless the compositor fixes
// a larger one.

#include "WaylandToplevel.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

using wayland::ContentSize;

struct SizeCase {
    const char* what;
    ContentSize configured;
    bool fixedByCompositor;
    ContentSize taken;
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.what;
}

class TakenSize : public ::testing::TestWithParam<SizeCase> {};

constexpr ContentSize Own{516, 386};

TEST_P(TakenSize, IsTheWindowsOwnUnlessTheCompositorFixesALargerOne)
{
    const SizeCase& c = GetParam();
    const ContentSize taken = wayland::TakenSize(Own, c.configured, c.fixedByCompositor);
    EXPECT_EQ(taken.width, c.taken.width);
    EXPECT_EQ(taken.height, c.taken.height);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, TakenSize,
    ::testing::Values(SizeCase{"a floating window suggested larger keeps its size", {1920, 1080}, false, Own},
                      SizeCase{"a floating window suggested smaller keeps its size", {200, 100}, false, Own},
                      SizeCase{"maximised or full screen takes the larger size", {1920, 1080}, true, {1920, 1080}},
                      SizeCase{"a size left to the window (0) keeps its own", {0, 0}, true, Own},
                      SizeCase{"a smaller tile never cuts the client area", {300, 900}, true, {516, 900}},
                      SizeCase{"a size beyond any output is not followed", {1 << 30, 2000}, true, {16384, 2000}}));

} // namespace
} // namespace kov::test
