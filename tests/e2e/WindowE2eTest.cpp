// The real program under Xvfb and openbox: the window, playback on screen, ending it.

#include "DisplayKind.h"
#include "ProgramSession.h"
#include "WaylandSession.h"
#include "WindowLayout.h"

#include <csignal>

namespace kov::test {
namespace {

using WindowE2e = ProgramSession;
// What only the Linux program is asked: POSIX signals.
using LinuxWindowE2e = KovSession;

TEST_P(WindowE2e, OpensItsFixedWindowWithTheCaption)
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
    EXPECT_NE(icon.find(GetParam().icon), std::string::npos) << icon.substr(0, 200);
}

TEST_P(WindowE2e, PlaysTheFramesForwardOneAfterAnotherPixelExact)
{
    const std::vector<int> frames = DistinctFrames(4);
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], (frames[i - 1] + 1) % FrameCount) << "after frame " << frames[i - 1];
    }
    // The frame on show fills the inner area exactly (or the next one has come meanwhile).
    const auto shot = x.Capture(window);
    ASSERT_TRUE(shot);
    const int shown = matcher_->Identify(*shot);
    EXPECT_TRUE(matcher_->ShowsExactly(*shot, shown)) << "frame " << shown;
}

TEST_P(WindowE2e, CloseRequestFromTheWindowManagerEndsWithStatusZero)
{
    ASSERT_GE(WaitForFrame([](int frame) { return frame >= 1; }), 1);
    ASSERT_TRUE(x.Run({"wmctrl", "-i", "-c", window}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(, WindowE2e, ::testing::ValuesIn(Programs()), ProgramName);

TEST_F(LinuxWindowE2e, TerminateAndInterruptEndCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        if (signal == SIGINT) {
            // Once a frame is on show: before the window is up, a signal ends the program by
            // its default action instead.
            kov = x.Start({KOV_BINARY});
            const auto found = x.FindWindow(kov->Pid(), 20s);
            ASSERT_TRUE(found);
            window = *found;
            ASSERT_GE(WaitForFrame([](int frame) { return frame >= 0; }), 0);
        }
        kov->Signal(signal);
        EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0)) << "signal " << signal;
    }
}

// A session without a bus, on either display: the program runs no helper to start one (no
// dbus-launch, as a library asking for the session bus would run, whose bus outlives the
// program), nor anything else by that name. The window comes up with a frame on show, and no
// helper program has run.
class NoSessionBus : public ::testing::TestWithParam<Display> {};

TEST_P(NoSessionBus, NoHelperProgramRunsAndTheWindowComesUp)
{
    const ProgramTrap dbusLaunch("dbus-launch");
    const std::vector<std::string> withoutBus{dbusLaunch.PathEntry(), "DBUS_SESSION_BUS_ADDRESS="};
    const FrameMatcher matcher;
    std::unique_ptr<Process> kov;
    if (GetParam() == Display::X11) {
        const XSession x;
        kov = x.Start({KOV_BINARY}, nullptr, false, withoutBus);
        const auto window = x.FindWindow(kov->Pid(), 20s);
        ASSERT_TRUE(window) << "the window did not appear";
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto shot = x.Capture(*window);
                return shot && matcher.Identify(*shot) >= 0;
            },
            20s, 20ms))
            << "no frame on show";
        EXPECT_FALSE(dbusLaunch.Ran());
        kov->Signal(SIGTERM);
        EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
    } else {
        const WaylandSession wayland(1);
        kov = wayland.Start({KOV_BINARY}, nullptr, false, withoutBus);
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto shot = wayland.CaptureOutput();
                return shot && matcher.Locate(*shot, 1).has_value();
            },
            30s, 100ms))
            << "no frame on the output";
        EXPECT_FALSE(dbusLaunch.Ran());
        kov->Signal(SIGTERM);
        EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
    }
}

INSTANTIATE_TEST_SUITE_P(, NoSessionBus, ::testing::Values(Display::X11, Display::Wayland), DisplayName);

// The program's start without a window: the command line, and no display to open one on.
struct Outcome {
    std::optional<int> status;
    std::vector<std::string> out;
};

Outcome RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    int outPipe = -1;
    Process process(argv, environment, &outPipe);
    OutputLines lines(outPipe);
    Outcome outcome;
    while (auto line = lines.Next(10s)) {
        // A Windows program ends its lines with CR LF.
        if (line->ends_with('\r')) {
            line->pop_back();
        }
        outcome.out.push_back(*line);
    }
    outcome.status = process.WaitFor(10s);
    return outcome;
}

TEST(ProgramStart, WithoutADisplayOrWithNobodyThereItSaysSoInOneLineAndExitsWithOne)
{
    for (const std::string& display : {std::string("DISPLAY="), std::string("DISPLAY=:97")}) {
        // Standard error joins standard output here: exactly one line, about the display.
        int outPipe = -1;
        Process kov({KOV_BINARY}, {display, "WAYLAND_DISPLAY="}, &outPipe, true);
        OutputLines lines(outPipe);
        std::vector<std::string> said;
        while (const auto line = lines.Next(10s)) {
            said.push_back(*line);
        }
        EXPECT_EQ(kov.WaitFor(10s), std::optional<int>(1)) << display;
        ASSERT_EQ(said.size(), 1u) << display;
        EXPECT_TRUE(said[0].starts_with("kov: ") && said[0].find("display") != std::string::npos) << said[0];
    }
}

class CommandLineE2e : public ::testing::TestWithParam<Program> {
protected:
    // The program with these arguments.
    static std::vector<std::string> With(std::initializer_list<std::string> arguments)
    {
        std::vector<std::string> argv = GetParam().command;
        argv.insert(argv.end(), arguments);
        return argv;
    }
    // The program's environment entries after these.
    static std::vector<std::string> And(std::vector<std::string> environment)
    {
        environment.insert(environment.end(), GetParam().environment.begin(), GetParam().environment.end());
        return environment;
    }
    void TearDown() override { EndWhatItLeft(GetParam()); }
};

TEST_P(CommandLineE2e, HelpAndVersionAnswerWithoutAWindowAndOtherArgumentsAreRefused)
{
    const Outcome version = RunToEnd(With({"--version"}), And({"DISPLAY=", "WAYLAND_DISPLAY="}));
    EXPECT_EQ(version.status, std::optional<int>(0));
    EXPECT_EQ(version.out, std::vector<std::string>{"kov " KOV_VERSION});
    const Outcome help = RunToEnd(With({"--help"}), And({"DISPLAY=", "WAYLAND_DISPLAY="}));
    EXPECT_EQ(help.status, std::optional<int>(0));
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ(help.out[0], "Usage: kov [--help | --version]");
    // A display is there, but the argument is refused before any window opens: none is made (or,
    // where the runtime makes hidden windows of its own, none is shown).
    XSession x;
    WindowCreationWatch windows(x.Display());
    const auto made = [&] { return GetParam().runtimeMakesHiddenWindows ? windows.Shown() : windows.Created(); };
    ASSERT_EQ(made(), 0);
    const Outcome refused = RunToEnd(With({"--fullscreen"}), And(x.Environment()));
    EXPECT_EQ(refused.status, std::optional<int>(2));
    EXPECT_TRUE(refused.out.empty());
    EXPECT_EQ(made(), 0) << "a window was made";
}

INSTANTIATE_TEST_SUITE_P(, CommandLineE2e, ::testing::ValuesIn(Programs()), ProgramName);

} // namespace
} // namespace kov::test
