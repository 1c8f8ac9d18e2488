// The X11 window as the X server and the window manager see it: its properties, its answers to
// pings, its pictures kept in the server, screens other than 24-bit true colour with shared
// memory, a desktop of double resolution, and a keyboard lost with the connection.

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"
#include "KovSession.h"
#include "PlatformWindow.h"
#include "X11Keyboard.h"
#include "XcbConnection.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kov::test {
namespace {

std::string Property(const XSession& x, const std::string& window, const std::string& name)
{
    return x.Run({"xprop", "-id", window, name}).value_or("");
}

std::string HostName()
{
    std::array<char, 256> name{};
    gethostname(name.data(), name.size() - 1);
    return name.data();
}

using X11WindowE2e = KovSession;

TEST_F(X11WindowE2e, TellsTheWindowManagerItsNamesClassSizeProtocolsAndProcess)
{
    const std::string caption =
        "\"KOV Assembly and Details             Use: SpaceBar + - / * mouse , .        ESC to Quit\"\n";
    EXPECT_EQ(Property(x, window, "WM_NAME"), "WM_NAME(STRING) = " + caption);
    EXPECT_EQ(Property(x, window, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = " + caption);
    EXPECT_EQ(Property(x, window, "WM_CLASS"), "WM_CLASS(STRING) = \"kov\", \"org.kov.KOV\"\n");
    EXPECT_EQ(Property(x, window, "WM_PROTOCOLS"), "WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW, _NET_WM_PING\n");
    EXPECT_EQ(Property(x, window, "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(kov->Pid()) + "\n");
    EXPECT_EQ(Property(x, window, "WM_CLIENT_MACHINE"), "WM_CLIENT_MACHINE(STRING) = \"" + HostName() + "\"\n");
    const std::string hints = Property(x, window, "WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 516 by 386"), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: 516 by 386"), std::string::npos) << hints;
    EXPECT_NE(Property(x, window, "WM_HINTS").find("accepts input or input focus: True"), std::string::npos);
}

// A connection of the test's own that sends pings to a window as a window manager does, and
// watches the root window for the answers.
class Pinger {
public:
    explicit Pinger(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Answers go to the root window with the substructure masks; a window manager holds the
        // redirect, anyone may listen to the notify.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        wmProtocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
    }
    ~Pinger() { xcb_disconnect(connection_); }
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    bool Connected() const { return root_ != XCB_NONE && ping_ != XCB_NONE; }

    // Sends a ping with the given time stamp and waits for its answer.
    bool Answered(xcb_window_t window, std::uint32_t stamp, std::chrono::milliseconds timeout)
    {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = wmProtocols_;
        ping.data.data32[0] = ping_;
        ping.data.data32[1] = stamp;
        ping.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(connection_);
        bool answered = false;
        WaitUntil(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                    const auto& message = *reinterpret_cast<const xcb_client_message_event_t*>(event);
                    answered = answered ||
                               ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message.window == root_ &&
                                message.type == wmProtocols_ && message.data.data32[0] == ping_ &&
                                message.data.data32[1] == stamp && message.data.data32[2] == window);
                    std::free(event);
                }
                return answered;
            },
            timeout, 10ms);
        return answered;
    }

private:
    xcb_atom_t Atom(const std::string& name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t wmProtocols_ = XCB_NONE;
    xcb_atom_t ping_ = XCB_NONE;
};

TEST_F(X11WindowE2e, AnswersEveryPingWhileItPlaysAtItsStartPaceOfASecondAFrame)
{
    Pinger pinger(x.Display());
    ASSERT_TRUE(pinger.Connected());
    const auto id = static_cast<xcb_window_t>(std::stoul(window));
    for (const std::uint32_t stamp : {0x4b4f5601u, 0x4b4f5602u, 0x4b4f5603u}) {
        EXPECT_TRUE(pinger.Answered(id, stamp, 10s)) << "ping " << std::hex << stamp;
    }
    EXPECT_TRUE(kov->Running());
}

TEST_F(X11WindowE2e, PicturesLiveInTheServersMemoryNotInTheProgram)
{
    // Once two frames have been shown the workers are done or nearly so; then every picture is
    // a shared memory file mapped by the X server, and none is still mapped by the program.
    ASSERT_GE(WaitForFrame([](int frame) { return frame >= 1; }), 1);
    EXPECT_TRUE(WaitUntil([&] { return MappingsNamed("memfd:kov-picture", kov->Pid()) == 0; }, 20s))
        << MappingsNamed("memfd:kov-picture", kov->Pid()) << " still mapped by the program";
    EXPECT_TRUE(WaitUntil([&] { return MappingsNamed("memfd:kov-picture", x.ServerPid()) == FrameCount; }, 20s))
        << MappingsNamed("memfd:kov-picture", x.ServerPid()) << " mapped by the X server";
}

// The frames and the edge as a screen with fewer bits a channel shows them: each channel cut to
// its top bits, as the screen keeps it and as a screenshot gives it back. A screen with more
// bits than 8 comes back to 8 rounded down, one level below the colour at most.
class QuantisedLook {
public:
    QuantisedLook(std::array<int, 3> bits, int tolerance) : bits_(bits), tolerance_(tolerance)
    {
        JpegDecoder decoder;
        for (int file = 1; file <= FrameCount; ++file) {
            DecodedImage image = decoder.Decode(EmbeddedFrame(file), PixelLayout::RGBX);
            frames_.emplace_back(image.pixels.get(), image.pixels.get() + std::ptrdiff_t{FrameWidth} * FrameHeight * 4);
        }
    }

    // The frame that fills the inner area, each pixel its colour within the screen's bits; -1
    // if none does.
    int FrameShown(const Screenshot& shot) const
    {
        if (shot.width != 516 || shot.height != 386) {
            return -1;
        }
        for (int slot = 0; slot < FrameCount; ++slot) {
            if (Shows(shot, slot)) {
                return slot;
            }
        }
        return -1;
    }

    // The four edge lines on the left and at the top, in their colours within the screen's bits.
    bool ShowsTheEdge(const Screenshot& shot) const
    {
        // Outer and inner shadow (left, top), inner and outer light (right).
        constexpr std::array<std::array<int, 3>, 4> lines{
            {{128, 128, 128}, {64, 64, 64}, {212, 208, 200}, {255, 255, 255}}};
        for (int y = 2; y < shot.height; ++y) {
            if (!Same(At(shot, 0, y), lines[0].data()) || !Same(At(shot, 1, y), lines[1].data()) ||
                !Same(At(shot, 514, y), lines[2].data()) || !Same(At(shot, 515, y), lines[3].data())) {
                return false;
            }
        }
        return Same(At(shot, 100, 0), lines[0].data()) && Same(At(shot, 100, 1), lines[1].data());
    }

private:
    static constexpr int FrameWidth = 512;
    static constexpr int FrameHeight = 384;

    static const unsigned char* At(const Screenshot& shot, int x, int y)
    {
        const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                                  static_cast<std::size_t>(x);
        return &shot.rgb[pixel * 3];
    }
    template <typename Channel>
    bool Same(const unsigned char* screen, const Channel* colour) const
    {
        for (int c = 0; c < 3; ++c) {
            const int cut = 8 - bits_[static_cast<std::size_t>(c)];
            if (std::abs((screen[c] >> cut) - (static_cast<int>(colour[c]) >> cut)) > tolerance_) {
                return false;
            }
        }
        return true;
    }
    bool Shows(const Screenshot& shot, int slot) const
    {
        const auto& frame = frames_[static_cast<std::size_t>(slot)];
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                const std::size_t pixel = static_cast<std::size_t>(y) * FrameWidth + static_cast<std::size_t>(x);
                if (!Same(At(shot, x + 2, y + 2), &frame[pixel * 4])) {
                    return false;
                }
            }
        }
        return true;
    }

    std::array<int, 3> bits_;
    int tolerance_;
    std::vector<std::vector<unsigned char>> frames_;
};

struct ScreenCase {
    std::string name;
    int depth;
    std::vector<std::string> serverArguments;
    std::array<int, 3> bits; // of red, green and blue on that screen (8 where more)
    int tolerance = 0;       // levels a screenshot's channel may lie off after the cut
    // Where set, the program reaches the server over TCP at this host, as a remote display:
    // shared memory cannot travel that way.
    std::string host;
};

void PrintTo(const ScreenCase& screen, std::ostream* out)
{
    *out << screen.name;
}

class X11ScreenE2e : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(X11ScreenE2e, PlaysTheFramesInTheScreensColoursWithTheEdge)
{
    const ScreenCase& screen = GetParam();
    XSessionOptions options;
    options.depth = screen.depth;
    options.serverArguments = screen.serverArguments;
    XSession x(options);
    std::vector<std::string> environment;
    if (!screen.host.empty()) {
        environment.push_back("DISPLAY=" + screen.host + x.Display());
    }
    const auto kov = x.Start({KOV_BINARY}, nullptr, false, environment);
    const auto window = x.FindWindow(kov->Pid(), 20s);
    ASSERT_TRUE(window) << "the window did not appear";
    const QuantisedLook look(screen.bits, screen.tolerance);
    // Two frames in a row, each whole in the screen's colours and framed by the edge.
    std::vector<int> frames;
    WaitUntil(
        [&] {
            const auto shot = x.Capture(*window);
            const int frame = shot ? look.FrameShown(*shot) : -1;
            if (frame >= 0 && (frames.empty() || frames.back() != frame)) {
                EXPECT_TRUE(look.ShowsTheEdge(*shot)) << "frame " << frame;
                frames.push_back(frame);
            }
            return frames.size() >= 2;
        },
        30s, 20ms);
    ASSERT_EQ(frames.size(), 2u) << "the window does not show the frames in the screen's colours";
    EXPECT_EQ(frames[1], (frames[0] + 1) % FrameCount);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, X11ScreenE2e,
    ::testing::Values(ScreenCase{"TrueColour565", 16, {}, {5, 6, 5}, 0, ""},
                      ScreenCase{"TrueColour555", 15, {}, {5, 5, 5}, 0, ""},
                      ScreenCase{"TrueColour10BitsAChannel", 30, {}, {8, 8, 8}, 1, ""},
                      ScreenCase{"WithoutSharedMemoryExact", 24, {"-extension", "MIT-SHM"}, {8, 8, 8}, 0, ""},
                      ScreenCase{"OverTcpExact", 24, {"-listen", "tcp"}, {8, 8, 8}, 0, "127.0.0.1"}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST(X11Screen, AColourMapScreenIsRefusedWithAMessageAndStatusOne)
{
    XSessionOptions options;
    options.depth = 8;
    XSession x(options);
    WindowCreationWatch windows(x.Display());
    ASSERT_EQ(windows.Created(), 0);
    int out = -1;
    const auto kov = x.Start({KOV_BINARY}, &out, true);
    OutputLines output(out);
    const auto message = output.Next(20s);
    ASSERT_TRUE(message) << "nothing said";
    EXPECT_NE(message->find("no true-colour visual (depth 8)"), std::string::npos) << *message;
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(1));
    EXPECT_FALSE(output.Next(1s)) << "more than one line";
    // The screen is refused before a window is made.
    EXPECT_EQ(windows.Created(), 0) << "a window was made";
}

// With no window manager to give it the keyboard, the window takes it itself once it is on the
// screen: a key typed then reaches it, with the pointer away from it in the screen's corner.
TEST(X11BareServer, TheWindowTakesTheKeyboardItselfAndKeysReachIt)
{
    XSessionOptions options;
    options.windowManager = false;
    XSession x(options);
    const auto kov = x.Start({KOV_BINARY});
    const auto window = x.FindWindow(kov->Pid(), 20s);
    ASSERT_TRUE(window) << "the window did not appear";
    std::string focus;
    EXPECT_TRUE(WaitUntil(
        [&] {
            focus = x.Run({"xdotool", "getwindowfocus"}).value_or("");
            return focus == *window + "\n";
        },
        20s))
        << "the keyboard is at window " << focus << ", not at the program's " << *window;
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0)) << "Esc did not reach the window";
}

// A keyboard that cannot be read because the connection broke says why the connection broke,
// as every other request on it does: the server went, or it did not answer and was given up.
TEST(X11Keyboard, OnABrokenConnectionFailsWithTheConnectionsOwnReason)
{
    XSessionOptions options;
    options.windowManager = false;
    const XSession x(options);
    const struct {
        const char* broken;
        void (*breakIt)(const x11::XcbConnection&);
        const char* message;
    } cases[] = {
        {"cut", [](const x11::XcbConnection& c) { c.Cut(); }, "lost the connection to the X server"},
        {"given up", [](const x11::XcbConnection& c) { c.GiveUp(); }, "the X server does not answer"},
    };
    for (const auto& each : cases) {
        const x11::XcbConnection connection(x.Display().c_str());
        each.breakIt(connection);
        try {
            const x11::X11Keyboard keyboard(connection);
            ADD_FAILURE() << each.broken << ": a keyboard was read over a broken connection";
        } catch (const DisplayLost& lost) {
            EXPECT_STREQ(lost.what(), each.message) << each.broken;
        }
    }
}

TEST(X11DoubleResolution, EveryPicturePixelIsASharpTwoByTwoBlockInsideAnEdgeTwiceAsThick)
{
    XSession x(LargeScreen());
    ASSERT_TRUE(x.AnnounceDoubleResolution());
    const auto kov = x.Start({KOV_BINARY});
    const auto window = x.FindWindow(kov->Pid(), 20s);
    ASSERT_TRUE(window) << "the window did not appear";
    EXPECT_NE(x.Run({"xdotool", "getwindowgeometry", *window}).value_or("").find("Geometry: 1032x772"),
              std::string::npos);
    const FrameMatcher matcher;
    std::optional<FrameMatcher::Placement> placement;
    std::optional<Screenshot> shot;
    WaitUntil(
        [&] {
            shot = x.Capture(*window);
            placement = shot ? matcher.Locate(*shot, 2) : std::nullopt;
            return placement.has_value();
        },
        20s, 20ms);
    ASSERT_TRUE(placement) << "no frame shown in 2 x 2 blocks";
    EXPECT_EQ(placement->left, 4);
    EXPECT_EQ(placement->top, 4);
    // Each edge line two pixels wide: outer shadow, then inner shadow, from the left.
    const auto grey = [&](int px, int py) {
        const Rgb p = shot->At(px, py);
        return p.r == p.g && p.g == p.b ? int{p.r} : -1;
    };
    for (const int y : {4, 300, 771}) {
        EXPECT_EQ(std::vector<int>({grey(0, y), grey(1, y), grey(2, y), grey(3, y)}),
                  std::vector<int>({128, 128, 64, 64}))
            << "row " << y;
    }
}

TEST(X11DoubleResolution, PointerPositionsArriveInTheClientAreasOwnPixels)
{
    XSession x(LargeScreen());
    ASSERT_TRUE(x.AnnounceDoubleResolution());
    int out = -1;
    const auto echo = x.Start({INPUT_ECHO_BINARY, "10"}, &out);
    OutputLines lines(out);
    ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    const auto window = x.FindWindow(echo->Pid(), 20s);
    ASSERT_TRUE(window);
    // Client pixels (2, 2), (513, 385) and (258, 194): each a 2 x 2 block of window pixels.
    for (const auto& [windowX, windowY] : std::vector<std::pair<int, int>>{{5, 5}, {1026, 770}, {517, 389}}) {
        ASSERT_TRUE(x.Xdotool({"mousemove", "--window", *window, std::to_string(windowX), std::to_string(windowY)}));
    }
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    EXPECT_EQ(
        Only(lines.Until("key 27"), "move"),
        (std::vector<std::string>{"move 0 0.00000 0.00000", "move 0 14.85373 14.96094", "move 0 7.44140 7.50000"}));
}

} // namespace
} // namespace kov::test
