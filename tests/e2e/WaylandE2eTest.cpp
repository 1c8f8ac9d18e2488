// In a Wayland session the program's window is Wayland's own, and on an output scaled by 2 every
// picture pixel is a sharp 2 x 2 block, while pointer positions keep the window's own scale.
// weston runs the session, its output shown on a private X server that carries the real input.

#include "FrameMatcher.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kov::test {
namespace {

// Waits until the output shows one of the frames as 2 x 2 blocks, and says where.
std::optional<FrameMatcher::Placement> WaitForBlockFrame(const WaylandSession& wayland)
{
    static const FrameMatcher matcher;
    std::optional<FrameMatcher::Placement> placed;
    WaitUntil(
        [&] {
            const auto shot = wayland.CaptureOutput();
            placed = shot ? matcher.Locate(*shot, WaylandSession::OutputScale) : std::nullopt;
            return placed.has_value();
        },
        30s, 100ms);
    return placed;
}

TEST(WaylandE2e, RunsNativelyWithEveryPicturePixelAsASharpBlockOnAScaledOutput)
{
    WaylandSession wayland;
    const auto kov = wayland.Start({KOV_BINARY});
    const auto placed = WaitForBlockFrame(wayland);
    ASSERT_TRUE(placed) << "no frame on the output as exact 2 x 2 blocks; weston logged:\n" << wayland.Log();
    // An X11 window would be a window of the X server itself, beside weston's.
    const auto tree = wayland.X().Run({"xwininfo", "-root", "-tree"});
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->find("KOV Assembly"), std::string::npos) << *tree;
    kov->Signal(SIGTERM);
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

TEST(WaylandE2e, PointerPositionsArriveInTheWindowsOwnScale)
{
    WaylandSession wayland;
    int out = -1;
    const auto echo = wayland.Start({INPUT_ECHO_BINARY, "10"}, &out);
    OutputLines lines(out);
    ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    const auto placed = WaitForBlockFrame(wayland);
    ASSERT_TRUE(placed) << "the picture did not appear; weston logged:\n" << wayland.Log();
    // The picture lies at client pixel (2, 2); a client pixel is a 2 x 2 block of the output.
    const auto pointAt = [&](int clientX, int clientY) {
        return wayland.PointAt(placed->left + (clientX - 2) * WaylandSession::OutputScale,
                               placed->top + (clientY - 2) * WaylandSession::OutputScale);
    };
    ASSERT_TRUE(pointAt(2, 2));
    ASSERT_TRUE(pointAt(513, 385));
    ASSERT_TRUE(pointAt(258, 194));
    ASSERT_TRUE(wayland.X().Xdotool({"key", "Escape"}));
    const std::vector<std::string> moves = Only(lines.Until("key 27"), "move");
    EXPECT_EQ(moves, (std::vector<std::string>{"move 0 0.00000 0.00000", "move 0 14.85373 14.96094",
                                               "move 0 7.44140 7.50000"}));
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

} // namespace
} // namespace kov::test
