// The real program under Xvfb and openbox: the window, playback on screen, ending it.

#include "KovSession.h"

#include <csignal>

namespace kov::test {
namespace {

using WindowE2e = KovSession;

TEST_F(WindowE2e, OpensItsFixedWindowWithTheCaption)
{
    EXPECT_EQ(x.Run({"xdotool", "getwindowname", window}).value_or(""),
              "KOV Assembly and Details             Use: SpaceBar + - / * mouse , .        ESC to Quit\n");
    const std::string geometry = x.Run({"xdotool", "getwindowgeometry", window}).value_or("");
    EXPECT_NE(geometry.find("Geometry: 516x386"), std::string::npos) << geometry;
    // Not resizable: the window manager is told min size = max size.
    const std::string hints = x.Run({"xprop", "-id", window, "WM_NORMAL_HINTS"}).value_or("");
    EXPECT_NE(hints.find("minimum size: 516 by 386"), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: 516 by 386"), std::string::npos) << hints;
    // The program's icon, for the title bar and the task list.
    const std::string icon = x.Run({"xprop", "-id", window, "_NET_WM_ICON"}).value_or("");
    EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
}

TEST_F(WindowE2e, PlaysTheFramesForwardOneAfterAnotherPixelExact)
{
    const std::vector<int> frames = DistinctFrames(4);
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 18) << "after frame " << frames[i - 1];
    }
    // The frame on show fills the inner area exactly (or the next one has come meanwhile).
    const auto shot = x.Capture(window);
    ASSERT_TRUE(shot);
    const int shown = matcher_->Identify(*shot);
    EXPECT_TRUE(matcher_->ShowsExactly(*shot, shown)) << "frame " << shown;
}

TEST_F(WindowE2e, CloseRequestFromTheWindowManagerEndsWithStatusZero)
{
    ASSERT_GE(WaitForFrame([](int frame) { return frame >= 1; }), 1);
    ASSERT_TRUE(x.Run({"wmctrl", "-i", "-c", window}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

TEST_F(WindowE2e, LosingTheXServerEndsWithAFailingStatusInsteadOfRunningOn)
{
    ASSERT_GE(WaitForFrame([](int frame) { return frame >= 0; }), 0);
    x.KillServer();
    const std::optional<int> status = kov->WaitFor(10s);
    ASSERT_TRUE(status) << "still running without its display";
    EXPECT_NE(*status, 0);
}

TEST_F(WindowE2e, TerminateAndInterruptEndCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        if (signal == SIGINT) {
            kov = x.Start({KOV_BINARY});
            ASSERT_TRUE(x.FindWindow(kov->Pid(), 20s));
        }
        kov->Signal(signal);
        EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0)) << "signal " << signal;
    }
}

} // namespace
} // namespace kov::test
