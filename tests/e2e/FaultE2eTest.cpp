// The program under faults of its surroundings: a thread or a decoder that cannot start, no
// file descriptor or memory file to be had, a file size limit below one picture, a display
// server that stops answering (while starting, while it plays, as the keyboard map is read or a
// picture is made), a compositor without
// windows, a pointer reported far outside the window, a window destroyed by another client, an
// answer that cannot be written, a machine busy with other work, standard descriptors closed,
// a display name with a line break. Each ends with a one-line message that names the cause and
// the status that says how it ended, within its bound: never a crash, a hang or an ignored
// signal.

#include "FrameMatcher.h"
#include "HostileSession.h"
#include "Process.h"
#include "WaylandSession.h"
#include "XSession.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kov::test {
namespace {

// Where the program runs. A hostile compositor misbehaves as the case's hostileMode says.
enum class Desktop { None, X11, Wayland, WaylandWithoutWindows, HostileWayland };

// What the test does once the program runs.
enum class Trigger {
    None,               // nothing: the program ends by itself
    StoppedServer,      // the display server is stopped first; SIGTERM once the program is connected
    TerminateInLoop,    // SIGTERM once the window plays
    FarPointer,         // a pointer move at (32767, 32767) while it plays (a wait of minutes), then SIGTERM
    DestroyWindow,      // another client destroys the window
    CloseErrorWindow,   // the error shows in the window: the window is closed
    StopServerInLoop,   // once the window plays, the X server is stopped; SIGTERM once the program waits for it
    TerminateUnderLoad, // other programs keep every core busy; SIGTERM as soon as the window is there
    TerminateWithStandardDescriptorsOnDevNull, // SIGTERM once 0, 1 and 2 are seen open on /dev/null
    TerminateWhileStillConnected,              // SIGTERM once the hostile compositor says the window has stayed
    TerminateWhileAsleepAfterTheFirstBuffer,   // SIGTERM once the program sleeps, its window up
    StopServerInLoopWithoutSignal,             // once the window plays, the X server is stopped; nothing more
    PointerFloodThenTerminate,                 // a flood of pointer moves while it plays; SIGTERM once it plays on
    TerminateOnceTheServerStops,               // SIGTERM once the fault shim has stopped the X server
};

struct FaultCase {
    const char* name;
    Desktop desktop;
    std::vector<std::string> command; // the program, with what runs it under the fault
    std::vector<std::string> environment;
    Trigger trigger;
    int status;          // -(signal) when the signal ended it
    const char* message; // what its one line on standard error says; nullptr: no line
    // How long it may take to end, from the trigger (the start, without one): a signal ends the
    // program at once, and only a wait that ignores it takes longer than a couple of seconds.
    std::chrono::milliseconds bound = std::chrono::seconds(15);
    const char* hostileMode = nullptr; // the hostile compositor's mode
};

std::vector<std::string> Kov(std::vector<std::string> prefix = {}, const std::vector<std::string>& arguments = {})
{
    prefix.emplace_back(KOV_BINARY);
    prefix.insert(prefix.end(), arguments.begin(), arguments.end());
    return prefix;
}

// The environment that puts the fault shim in front of the program.
std::vector<std::string> Shim(const std::string& fault)
{
    return {
        "LD_PRELOAD=" KOV_FAULT_SHIM,
        "KOV_FAULT=" + fault,
#ifdef KOV_SANITIZED
        "ASAN_OPTIONS=verify_asan_link_order=0",
#endif
    };
}

const std::vector<FaultCase> Cases{
    {"SecondThreadCannotStart", Desktop::X11, Kov(), Shim("thread:2"), Trigger::CloseErrorWindow, 1,
     "kov: cannot start a thread to decode the pictures: Resource temporarily unavailable"},
    {"DecoderCannotStart", Desktop::X11, Kov(), Shim("decoder"), Trigger::CloseErrorWindow, 1,
     "kov: picture 1 of 18 cannot be shown: cannot start the JPEG decoder"},
    {"XServerStoppedDuringStart", Desktop::X11, Kov(), {}, Trigger::StoppedServer, -SIGTERM, nullptr},
    {"CompositorStoppedDuringStart", Desktop::Wayland, Kov(), {}, Trigger::StoppedServer, -SIGTERM, nullptr},
    {"PointerFarOutsideTheWindow", Desktop::X11, Kov(), {}, Trigger::FarPointer, 0, nullptr},
    {"NoMemoryFileOnWayland", Desktop::Wayland, Kov(), Shim("memfd"), Trigger::None, 1,
     "kov: no shared memory for a picture: memfd_create: Too many open files"},
    {"CompositorWithoutWindows",
     Desktop::WaylandWithoutWindows,
     Kov(),
     {},
     Trigger::None,
     1,
     "kov: the Wayland compositor cannot show windows (it has no xdg-shell)"},
    {"FileSizeLimitOnX11",
     Desktop::X11,
     Kov({"prlimit", "--fsize=100000", "--"}),
     {},
     Trigger::TerminateInLoop,
     0,
     nullptr},
    {"FileSizeLimitOnWayland",
     Desktop::Wayland,
     Kov({"prlimit", "--fsize=100000", "--"}),
     {},
     Trigger::None,
     1,
     "kov: no shared memory for a picture: ftruncate: File too large"},
    {"NoSignalDescriptor", Desktop::X11, Kov(), Shim("signalfd"), Trigger::TerminateInLoop, -SIGTERM, nullptr},
    {"WindowDestroyedByAnotherClient",
     Desktop::X11,
     Kov(),
     {},
     Trigger::DestroyWindow,
     1,
     "kov: the window was destroyed by another X client"},
#ifndef KOV_SANITIZED
    // The sanitizers' runtime needs file descriptors of its own (it checks memory through a pipe).
    {"NoFileDescriptorLeft", Desktop::X11, Kov(), Shim("descriptors"), Trigger::None, 1,
     "the program has no file descriptor left"},
#endif
    {"VersionToAFullDisk",
     Desktop::None,
     Kov({"sh", "-c", "exec \"$0\" \"$@\" > /dev/full"}, {"--version"}),
     {},
     Trigger::None,
     1,
     "kov: cannot write to standard output: No space left on device"},
    {"XServerStoppedWhileItPlays", Desktop::X11, Kov(), {}, Trigger::StopServerInLoop, 0, nullptr, 2s},
    // The server's answer is waited for 20 s, at most four frames (of a second each) after the
    // stop: a bound of twice that.
    {"XServerStopsAnsweringWhileItPlays",
     Desktop::X11,
     Kov(),
     {},
     Trigger::StopServerInLoopWithoutSignal,
     1,
     "kov: the X server does not answer",
     48s},
    // A stopped server answers no request, and the program waits for none of them without a
    // bound: not for a library's round trips (the keyboard map), nor on a worker thread (a picture
    // to keep), nor past a termination signal. Once one wait has given up, the others end too:
    // the program ends 20 s after the server stopped.
    {"XServerStopsAnsweringAsTheKeyboardIsRead", Desktop::X11, Kov(), Shim("stop-server:keymap"), Trigger::None, 1,
     "kov: the X server does not answer", 30s},
    {"XServerStopsAnsweringAsAPictureIsMade", Desktop::X11, Kov(), Shim("stop-server:picture"), Trigger::None, 1,
     "kov: the X server does not answer", 30s},
    {"TerminatedWhileTheKeyboardIsReadFromAStoppedServer", Desktop::X11, Kov(), Shim("stop-server:keymap"),
     Trigger::TerminateOnceTheServerStops, 0, nullptr, 2s},
    {"TerminatedWhileAPictureIsMadeOnAStoppedServer", Desktop::X11, Kov(), Shim("stop-server:picture"),
     Trigger::TerminateOnceTheServerStops, 0, nullptr, 2s},
    {"PointerFloodOnX11", Desktop::X11, Kov(), {}, Trigger::PointerFloodThenTerminate, 0, nullptr, 2s},
    {"EveryCoreBusyWhileThePicturesLoad", Desktop::X11, Kov(), {}, Trigger::TerminateUnderLoad, 0, nullptr, 2s},
    {"StandardDescriptorsClosed",
     Desktop::X11,
     Kov({"sh", "-c", "exec \"$0\" <&- >&- 2>&-"}),
     {},
     Trigger::TerminateWithStandardDescriptorsOnDevNull,
     0,
     nullptr,
     2s},
    {"KeymapAnnouncedLargerThanItsFile",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::TerminateWhileStillConnected,
     0,
     "kov: the compositor's keymap is ignored: it is larger than its file",
     2s,
     "keymap-larger-than-file"},
    {"KeymapAnnouncedAs2GiB",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::TerminateWhileStillConnected,
     0,
     "kov: the compositor's keymap is ignored: it is larger than its file",
     2s,
     "keymap-2gib"},
    {"WindowNeverConfigured",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::None,
     1,
     "kov: the Wayland compositor does not show the window",
     30s,
     "no-configure"},
    // The second picture waits for the first to be drawn, a while only, and not past SIGTERM.
    {"WindowNeverDrawn",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::TerminateWhileStillConnected,
     0,
     nullptr,
     2s,
     "no-frame-callbacks"},
    {"TerminatedWhileWaitingForTheFirstPictureToBeDrawn",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::TerminateWhileAsleepAfterTheFirstBuffer,
     0,
     nullptr,
     700ms,
     "no-frame-callbacks"},
    {"PointerFloodWhileItPlays",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::TerminateWhileStillConnected,
     0,
     nullptr,
     2s,
     "pointer-flood"},
    {"HugeMaximisedSizeAtScale2",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::TerminateWhileStillConnected,
     0,
     nullptr,
     2s,
     "huge-size-scale2"},
    {"ProtocolError",
     Desktop::HostileWayland,
     Kov(),
     {},
     Trigger::None,
     1,
     "kov: the Wayland compositor ended the connection for a protocol error (xdg_wm_base error 0)",
     15s,
     "protocol-error"},
    {"DisplayNameWithALineBreak",
     Desktop::None,
     Kov(),
     {"DISPLAY=:97\nsecond line"},
     Trigger::None,
     1,
     "kov: cannot open display \":97\\nsecond line\""},
};

// Programs that keep every core busy while they live: a machine busy with other work. Each is
// one shell, which the test ends; left behind, it ends itself after a minute.
class BusyCores {
public:
    BusyCores()
    {
        const std::string loop = "end=$(($(date +%s) + 60)); while [ \"$(date +%s)\" -lt \"$end\" ]; do "
                                 "i=0; while [ $i -lt 100000 ]; do i=$((i + 1)); done; done";
        const unsigned loops = 6 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < loops; ++i) {
            loops_.push_back(std::make_unique<Process>(std::vector<std::string>{"sh", "-c", loop}));
        }
    }

private:
    std::vector<std::unique_ptr<Process>> loops_;
};

// The state letter of the process's main thread in /proc (R running, S sleeping, ...).
char StateOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

// Waits until the process's main thread is seen asleep five times running, `every` apart.
bool WaitUntilAsleep(pid_t pid, std::chrono::milliseconds every)
{
    return WaitUntil(
        [&, sleeping = 0]() mutable {
            sleeping = StateOf(pid) == 'S' ? sleeping + 1 : 0;
            return sleeping >= 5;
        },
        30s, every);
}

// Where the process's standard descriptor leads.
std::string TargetOf(pid_t pid, int descriptor)
{
    std::error_code gone;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor), gone)
        .string();
}

// A client of the X server of its own, doing to the program's window what another client can.
class OtherXClient {
public:
    explicit OtherXClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {}
    ~OtherXClient() { xcb_disconnect(connection_); }
    OtherXClient(const OtherXClient&) = delete;
    OtherXClient& operator=(const OtherXClient&) = delete;

    // A pointer move at (x, y) in the window, as the server would report one during a drag.
    bool SendMotion(xcb_window_t window, std::int16_t x, std::int16_t y) const
    {
        const xcb_motion_notify_event_t motion = Motion(window, x, y);
        const auto sent = xcb_send_event_checked(connection_, 0, window, XCB_EVENT_MASK_POINTER_MOTION,
                                                 reinterpret_cast<const char*>(&motion));
        return Succeeded(sent);
    }
    // Many pointer moves at once, as fast as the connection takes them, all over the picture's
    // top-left corner (a pace of a few hundred microseconds at most), the last one checked.
    bool Flood(xcb_window_t window, int moves) const
    {
        for (int move = 0; move < moves - 1; ++move) {
            const auto at = static_cast<std::int16_t>(2 + move % 40);
            const xcb_motion_notify_event_t motion = Motion(window, at, at);
            xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_POINTER_MOTION,
                           reinterpret_cast<const char*>(&motion));
        }
        return SendMotion(window, 2, 2);
    }
    bool Destroy(xcb_window_t window) const { return Succeeded(xcb_destroy_window_checked(connection_, window)); }

private:
    static xcb_motion_notify_event_t Motion(xcb_window_t window, std::int16_t x, std::int16_t y)
    {
        xcb_motion_notify_event_t motion{};
        motion.response_type = XCB_MOTION_NOTIFY;
        motion.event = window;
        motion.child = XCB_NONE;
        motion.event_x = x;
        motion.event_y = y;
        motion.root_x = x;
        motion.root_y = y;
        motion.same_screen = 1;
        return motion;
    }
    bool Succeeded(xcb_void_cookie_t request) const
    {
        xcb_generic_error_t* error = xcb_request_check(connection_, request);
        std::free(error);
        return error == nullptr && xcb_connection_has_error(connection_) == 0;
    }

    xcb_connection_t* connection_;
};

// Whether the process has a socket open: it has connected, or is connecting, to its display.
bool HasSocket(pid_t pid)
{
    return HasDescriptorTo(pid, "socket:");
}

class FaultE2e : public ::testing::TestWithParam<FaultCase> {
protected:
    // Waits until the window plays (a frame after the first is on show): the loop runs.
    static bool WaitUntilPlaying(const XSession& x, const std::string& window)
    {
        const FrameMatcher matcher;
        return WaitUntil(
            [&] {
                const auto shot = x.Capture(window);
                return shot && matcher.Identify(*shot) > 0;
            },
            30s, 20ms);
    }

    // Waits until the window has shown three different frames one after another: it plays on.
    static bool WaitUntilPlayingOn(const XSession& x, const std::string& window)
    {
        const FrameMatcher matcher;
        std::vector<int> seen;
        return WaitUntil(
            [&] {
                const auto shot = x.Capture(window);
                const int frame = shot ? matcher.Identify(*shot) : -1;
                if (frame >= 0 && (seen.empty() || seen.back() != frame)) {
                    seen.push_back(frame);
                }
                return seen.size() >= 3;
            },
            30s, 20ms);
    }

    // Waits until the frame on show has stayed the same for longer than three frames at the
    // start pace: the program has read the move and waits.
    static bool WaitUntilHeld(const XSession& x, const std::string& window)
    {
        const FrameMatcher matcher;
        int last = -1;
        auto since = std::chrono::steady_clock::now();
        return WaitUntil(
            [&] {
                const auto shot = x.Capture(window);
                const int frame = shot ? matcher.Identify(*shot) : -1;
                const auto now = std::chrono::steady_clock::now();
                if (frame != last) {
                    last = frame;
                    since = now;
                }
                return frame >= 0 && now - since > 3s;
            },
            60s, 100ms);
    }
};

TEST_P(FaultE2e, EndsWithItsStatusAndAOneLineMessageInsteadOfACrashOrAHang)
{
    const FaultCase& fault = GetParam();
    std::unique_ptr<XSession> x;
    std::unique_ptr<HeadlessWeston> weston;
    std::unique_ptr<HostileSession> hostile;
    std::vector<std::string> environment{"DISPLAY=", "WAYLAND_DISPLAY="};
    if (fault.desktop == Desktop::X11) {
        x = std::make_unique<XSession>();
        environment = x->Environment();
        // For the fault shim's faults that stop the server.
        environment.push_back("KOV_FAULT_SERVER_PID=" + std::to_string(x->ServerPid()));
    } else if (fault.desktop == Desktop::HostileWayland) {
        hostile = std::make_unique<HostileSession>(fault.hostileMode);
        environment = hostile->Environment();
    } else if (fault.desktop != Desktop::None) {
        weston = std::make_unique<HeadlessWeston>(fault.desktop == Desktop::Wayland);
        environment = weston->Environment();
    }
    environment.insert(environment.end(), fault.environment.begin(), fault.environment.end());
    if (fault.trigger == Trigger::StoppedServer) {
        ASSERT_EQ(kill(x ? x->ServerPid() : weston->Pid(), SIGSTOP), 0);
    }

    std::optional<BusyCores> busy;
    if (fault.trigger == Trigger::TerminateUnderLoad) {
        busy.emplace();
    }
    int out = -1;
    Process kov(fault.command, environment, &out, true);
    OutputLines output(out);
    std::vector<std::string> said;
    // The window, for what is done to it; a playing one, for what happens while it plays.
    std::string window;
    if (x && fault.trigger != Trigger::None && fault.trigger != Trigger::StoppedServer &&
        fault.trigger != Trigger::TerminateOnceTheServerStops) {
        const auto found = x->FindWindow(kov.Pid(), 30s);
        ASSERT_TRUE(found) << "the window did not appear";
        window = *found;
    }
    if (fault.trigger == Trigger::TerminateInLoop || fault.trigger == Trigger::FarPointer ||
        fault.trigger == Trigger::StopServerInLoop || fault.trigger == Trigger::StopServerInLoopWithoutSignal ||
        fault.trigger == Trigger::PointerFloodThenTerminate) {
        ASSERT_TRUE(WaitUntilPlaying(*x, window)) << "the window does not play";
    }
    auto triggered = std::chrono::steady_clock::now();
    switch (fault.trigger) {
    case Trigger::None: break;
    case Trigger::StoppedServer:
        ASSERT_TRUE(WaitUntil([&] { return HasSocket(kov.Pid()); }, 20s)) << "no connection to the display";
        kov.Signal(SIGTERM);
        break;
    case Trigger::TerminateInLoop: kov.Signal(SIGTERM); break;
    case Trigger::FarPointer:
        ASSERT_TRUE(OtherXClient(x->Display()).SendMotion(static_cast<xcb_window_t>(std::stoul(window)), 32767, 32767));
        ASSERT_TRUE(WaitUntilHeld(*x, window)) << "the move did not slow the playback";
        kov.Signal(SIGTERM);
        break;
    case Trigger::DestroyWindow:
        ASSERT_TRUE(OtherXClient(x->Display()).Destroy(static_cast<xcb_window_t>(std::stoul(window))));
        break;
    case Trigger::CloseErrorWindow: {
        const auto first = output.Next(30s);
        ASSERT_TRUE(first) << "no message";
        said.push_back(*first);
        ASSERT_TRUE(x->Run({"wmctrl", "-i", "-c", window}));
        break;
    }
    case Trigger::StopServerInLoop:
        ASSERT_EQ(kill(x->ServerPid(), SIGSTOP), 0);
        // The busy wait keeps the program running; once it sleeps for good, it waits for the
        // server that does not answer.
        ASSERT_TRUE(WaitUntilAsleep(kov.Pid(), 100ms)) << "the program does not wait for the stopped server";
        triggered = std::chrono::steady_clock::now();
        kov.Signal(SIGTERM);
        break;
    case Trigger::TerminateOnceTheServerStops:
        ASSERT_TRUE(WaitUntil([&] { return StateOf(x->ServerPid()) == 'T'; }, 30s, 1ms))
            << "the server was not stopped";
        triggered = std::chrono::steady_clock::now();
        kov.Signal(SIGTERM);
        break;
    case Trigger::StopServerInLoopWithoutSignal:
        ASSERT_EQ(kill(x->ServerPid(), SIGSTOP), 0);
        triggered = std::chrono::steady_clock::now();
        break;
    case Trigger::PointerFloodThenTerminate: {
        const auto id = static_cast<xcb_window_t>(std::stoul(window));
        ASSERT_TRUE(OtherXClient(x->Display()).Flood(id, 100000)) << "the flood did not reach the server";
        // It plays on: new frames come after the flood.
        ASSERT_TRUE(WaitUntilPlayingOn(*x, window)) << "the window stopped playing";
        ASSERT_TRUE(WatchesSignals(kov.Pid())) << "signals not watched";
        triggered = std::chrono::steady_clock::now();
        kov.Signal(SIGTERM);
        break;
    }
    case Trigger::TerminateUnderLoad:
        ASSERT_TRUE(WaitUntil([&] { return WatchesSignals(kov.Pid()); }, 30s, 1ms)) << "signals not watched";
        triggered = std::chrono::steady_clock::now();
        kov.Signal(SIGTERM);
        break;
    case Trigger::TerminateWhileStillConnected:
        ASSERT_TRUE(hostile->WaitForLine("still connected", 30s)) << "the program did not keep its window";
        ASSERT_TRUE(WatchesSignals(kov.Pid())) << "signals not watched";
        triggered = std::chrono::steady_clock::now();
        kov.Signal(SIGTERM);
        break;
    case Trigger::TerminateWhileAsleepAfterTheFirstBuffer:
        ASSERT_TRUE(hostile->WaitForLine("committed", 30s)) << "the program did not show its window";
        ASSERT_TRUE(WaitUntilAsleep(kov.Pid(), 10ms)) << "the program does not wait";
        ASSERT_TRUE(WatchesSignals(kov.Pid())) << "signals not watched";
        triggered = std::chrono::steady_clock::now();
        kov.Signal(SIGTERM);
        break;
    case Trigger::TerminateWithStandardDescriptorsOnDevNull:
        ASSERT_TRUE(WaitUntil([&] { return WatchesSignals(kov.Pid()); }, 30s)) << "signals not watched";
        for (int descriptor = 0; descriptor <= 2; ++descriptor) {
            EXPECT_EQ(TargetOf(kov.Pid(), descriptor), "/dev/null") << "descriptor " << descriptor;
        }
        triggered = std::chrono::steady_clock::now();
        kov.Signal(SIGTERM);
        break;
    }
    // The end comes within the case's bound; its output ends with it.
    const std::optional<int> status = kov.WaitFor(fault.bound);
    const auto took = std::chrono::steady_clock::now() - triggered;
    if (x) {
        kill(x->ServerPid(), SIGCONT); // stopped by the test or the shim, maybe
    }
    busy.reset();
    ASSERT_TRUE(status) << "still running after " << fault.bound.count() << " ms";
    EXPECT_EQ(*status, fault.status);
    EXPECT_LE(took, fault.bound);
    while (const auto line = output.Next(5s)) {
        said.push_back(*line);
    }
    if (fault.message == nullptr) {
        EXPECT_EQ(said, std::vector<std::string>{});
    } else {
        ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
        EXPECT_NE(said[0].find(fault.message), std::string::npos) << said[0];
        EXPECT_TRUE(said[0].starts_with("kov: ")) << said[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultE2e, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Losing the display while the window plays, whichever it is: the program ends with status 1
// (not by a signal) and says why in one line.
struct LostDisplayCase {
    const char* name;
    std::optional<Compositor> compositor; // none: the X server with openbox
    const char* message;
};

void PrintTo(const LostDisplayCase& lost, std::ostream* out)
{
    *out << lost.name;
}

class LostDisplayE2e : public ::testing::TestWithParam<LostDisplayCase> {};

TEST_P(LostDisplayE2e, EndsTheProgramWithStatusOneAndAOneLineMessage)
{
    const LostDisplayCase& lost = GetParam();
    const FrameMatcher matcher;
    int out = -1;
    std::unique_ptr<Process> kov;
    std::unique_ptr<OutputLines> output;
    if (!lost.compositor) {
        XSession x;
        kov = x.Start({KOV_BINARY}, &out, true);
        output = std::make_unique<OutputLines>(out);
        const auto window = x.FindWindow(kov->Pid(), 20s);
        ASSERT_TRUE(window) << "the window did not appear";
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto shot = x.Capture(*window);
                return shot && matcher.Identify(*shot) >= 0;
            },
            20s, 20ms))
            << "no frame on show";
        x.KillServer();
    } else {
        WaylandSession wayland(*lost.compositor, 1);
        kov = wayland.Start({KOV_BINARY}, &out, true);
        output = std::make_unique<OutputLines>(out);
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto shot = wayland.CaptureOutput();
                return shot && matcher.Locate(*shot, 1).has_value();
            },
            30s, 100ms))
            << "no frame on the output; the compositor logged:\n"
            << wayland.Log();
        wayland.KillCompositor();
    }
    const std::optional<int> status = kov->WaitFor(10s);
    ASSERT_TRUE(status) << "still running without its display";
    EXPECT_EQ(*status, 1);
    std::vector<std::string> said;
    while (const auto line = output->Next(5s)) {
        said.push_back(*line);
    }
    EXPECT_EQ(said, std::vector<std::string>{lost.message});
}

INSTANTIATE_TEST_SUITE_P(
    Display, LostDisplayE2e,
    ::testing::Values(
        LostDisplayCase{"X11", std::nullopt, "kov: lost the connection to the X server"},
        LostDisplayCase{"Weston", Compositor::Weston, "kov: lost the connection to the Wayland compositor"},
        LostDisplayCase{"Mutter", Compositor::Mutter, "kov: lost the connection to the Wayland compositor"}),
    [](const ::testing::TestParamInfo<LostDisplayCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kov::test
