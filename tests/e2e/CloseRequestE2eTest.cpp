// A close request made while the program waits a whole second between two frames (the start
// pace) ends it at once, with status 0: within 0.1 s of the request, not at the end of the
// wait. On X11 the window manager asks (openbox, for the Linux program and for the Windows one
// under wine); on weston and mutter the click on the window's own title bar's close button asks;
// on mutter its Alt+F4 and on sway its kill command ask through the compositor's close.

#include "AppId.h"
#include "FrameMatcher.h"
#include "ProgramSession.h"
#include "TitleBarLook.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>

namespace kov::test {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a close request may take to end the program.
constexpr std::chrono::milliseconds CloseLimit{100};

// Whether the program ended with status 0 within CloseLimit of the request; if it ended later,
// how much later it did. The request counts as made when the tool that makes it has ended (its
// own start, a process on a busy machine, is no part of the program's answer); what the display
// server and the compositor take to pass it on counts.
::testing::AssertionResult EndsSoonAfter(Process& program, Clock::time_point requested)
{
    const auto elapsed = [requested] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - requested);
    };
    const std::optional<int> status = program.WaitFor(std::max(CloseLimit - elapsed(), std::chrono::milliseconds(0)));
    if (status && elapsed() <= CloseLimit + std::chrono::milliseconds(10)) {
        if (*status == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "ended with status " << *status;
    }
    const std::optional<int> late = program.WaitFor(10s);
    if (!late) {
        return ::testing::AssertionFailure() << "still running " << elapsed().count() << " ms after the close request";
    }
    return ::testing::AssertionFailure() << "ended with status " << *late << " only " << elapsed().count()
                                         << " ms after the close request";
}

// X11: the Linux program, and the Windows one under wine.
using X11CloseRequestE2e = ProgramSession;

TEST_P(X11CloseRequestE2e, FromTheWindowManagerDuringTheWaitEndsTheProgramAtOnce)
{
    // Right after a frame changes a whole second's wait lies ahead.
    ASSERT_GE(WaitForChange(), 0);
    ASSERT_TRUE(x.Run({"wmctrl", "-i", "-c", window}));
    EXPECT_TRUE(EndsSoonAfter(*kov, Clock::now()));
}

INSTANTIATE_TEST_SUITE_P(, X11CloseRequestE2e, ::testing::ValuesIn(Programs()), ProgramName);

// Wayland: how the request is made, in a session of the compositor.
struct WaylandCloseCase {
    const char* name;
    Compositor compositor;
    // Brings the pointer where the request is made from, off the picture (where it would set
    // the pace), given where the picture is on the output, and readies what comes before it.
    std::function<bool(const WaylandSession&, const FrameMatcher::Placement&)> prepare;
    // Makes the request.
    std::function<bool(const WaylandSession&)> request;
};

// Client-area pixels over the own title bar's close button, which lies above the client area
// at its right end, and over the bar's caption.
constexpr int CloseButtonX = 516 - wayland::TitleButtonWidth / 2;
constexpr int CaptionX = 100;
constexpr int BarY = -wayland::TitleBarHeight / 2;

// The output pixel of a client-area pixel, given where the picture (client pixel (2, 2)) is,
// at output scale 1.
int OutputX(const FrameMatcher::Placement& placed, int clientX)
{
    return placed.left + clientX - 2;
}
int OutputY(const FrameMatcher::Placement& placed, int clientY)
{
    return placed.top + clientY - 2;
}

// The close button acts when the button goes up over it: it is pressed beforehand, so that the
// request is that one event.
bool PressedOnTheCloseButton(const WaylandSession& wayland, const FrameMatcher::Placement& placed)
{
    return wayland.EnterAt(OutputX(placed, CloseButtonX), OutputY(placed, BarY)) && wayland.Xdotool({"mousedown", "1"});
}

bool OverTheCaption(const WaylandSession& wayland, const FrameMatcher::Placement& placed)
{
    return wayland.EnterAt(OutputX(placed, CaptionX), OutputY(placed, BarY));
}

bool OffTheWindow(const WaylandSession& wayland, const FrameMatcher::Placement&)
{
    return wayland.PointAt(0, wayland.OutputHeight() - 1);
}

bool Release(const WaylandSession& wayland)
{
    return wayland.Xdotool({"mouseup", "1"});
}

bool AltF4(const WaylandSession& wayland)
{
    return wayland.Xdotool({"key", "alt+F4"});
}

bool SwayKill(const WaylandSession& wayland)
{
    return wayland.SwayCommand("[app_id=" + std::string(AppId) + "] kill").has_value();
}

const WaylandCloseCase WaylandCases[] = {
    {"WestonOwnCloseButton", Compositor::Weston, PressedOnTheCloseButton, Release},
    {"MutterOwnCloseButton", Compositor::Mutter, PressedOnTheCloseButton, Release},
    {"MutterAltF4", Compositor::Mutter, OverTheCaption, AltF4},
    {"SwayKill", Compositor::Sway, OffTheWindow, SwayKill},
};

void PrintTo(const WaylandCloseCase& closeCase, std::ostream* out)
{
    *out << closeCase.name;
}

class WaylandCloseRequestE2e : public ::testing::TestWithParam<WaylandCloseCase> {
protected:
    void SetUp() override
    {
        try {
            wayland = std::make_unique<WaylandSession>(GetParam().compositor, 1);
        } catch (const CompositorUnavailable& reason) {
            GTEST_SKIP() << reason.what();
        }
    }

    // Where a frame is on the output, once one is.
    std::optional<FrameMatcher::Placement> WaitForFrame() const
    {
        std::optional<FrameMatcher::Placement> placed;
        WaitUntil(
            [&] {
                const auto shot = wayland->CaptureOutput();
                placed = shot ? matcher.Locate(*shot, 1) : std::nullopt;
                return placed.has_value();
            },
            30s, 20ms);
        return placed;
    }
    // Whether a frame other than `unlike` came where the picture was found, even with the
    // compositor's pointer drawn over the picture's top.
    bool WaitForChange(const FrameMatcher::Placement& placed, int unlike) const
    {
        return WaitUntil(
            [&] {
                const auto shot = wayland->CaptureOutput();
                const int slot = shot ? matcher.SlotBelowThePointer(*shot, placed, 1) : -1;
                return slot >= 0 && slot != unlike;
            },
            30s, 20ms);
    }

    const FrameMatcher matcher;
    std::unique_ptr<WaylandSession> wayland;
};

TEST_P(WaylandCloseRequestE2e, DuringTheWaitEndsTheProgramAtOnce)
{
    const auto kov = wayland->Start({KOV_BINARY});
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    ASSERT_TRUE(GetParam().prepare(*wayland, *placed));
    // Right after a frame changes a whole second's wait lies ahead.
    ASSERT_TRUE(WaitForChange(*placed, placed->slot)) << "the picture did not change from frame " << placed->slot;
    ASSERT_TRUE(GetParam().request(*wayland));
    EXPECT_TRUE(EndsSoonAfter(*kov, Clock::now()));
}

INSTANTIATE_TEST_SUITE_P(, WaylandCloseRequestE2e, ::testing::ValuesIn(WaylandCases),
                         [](const ::testing::TestParamInfo<WaylandCloseCase>& info) { return info.param.name; });

} // namespace
} // namespace kov::test
