// The runtime's input translation with real X input: one key press per typed character with
// its code, clicks and double-clicks told apart by when they happened, pointer positions in
// the surface's scale. A small program prints every handler call it receives. And the desktop's
// settings as the real program follows them.

#include "FrameMatcher.h"
#include "TypedKeys.h"
#include "XSession.h"
#include "XSettingsWriter.h"
#include "XcbConnection.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string_view>

namespace kov::test {
namespace {

class InputEcho : public ::testing::Test {
protected:
    // Starts the echo program pumping events every pumpMilliseconds, and waits until it is up.
    void Start(int pumpMilliseconds)
    {
        int out = -1;
        echo = x.Start({INPUT_ECHO_BINARY, std::to_string(pumpMilliseconds)}, &out);
        lines = std::make_unique<OutputLines>(out);
        ASSERT_EQ(lines->Next(20s), std::optional<std::string>("ready"));
        const auto window = x.FindWindow(echo->Pid(), 20s);
        ASSERT_TRUE(window);
        windowId = *window;
    }

    // Over the echo's window, makes the presses (xdotool's arguments) and then Esc, and returns
    // the clicks and double-clicks the program was told of; the echo has ended by then.
    std::vector<std::string> ClicksOf(const std::vector<std::string>& presses)
    {
        std::vector<std::string> commands{"mousemove", "--window", windowId, "100", "100"};
        commands.insert(commands.end(), presses.begin(), presses.end());
        commands.insert(commands.end(), {"key", "Escape"});
        EXPECT_TRUE(x.Xdotool(commands));
        std::vector<std::string> clicks = Clicks(lines->Until("key 27"));
        EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
        return clicks;
    }

    XSession x;
    std::unique_ptr<Process> echo;
    std::unique_ptr<OutputLines> lines;
    std::string windowId;
};

TEST_F(InputEcho, EveryTypedCharacterArrivesOnceWithItsCodeWithoutAClickFirst)
{
    Start(10);
    std::vector<std::string> typing = TypingEveryKey();
    typing.emplace_back("Escape");
    ASSERT_TRUE(x.Xdotool(typing));
    std::vector<std::string> expected = EchoOfEveryKey();
    expected.emplace_back("key 27");
    EXPECT_EQ(Only(lines->Until("key 27"), "key"), expected);
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

TEST_F(InputEcho, AutoRepeatGivesOneKeyPressPerRepeat)
{
    Start(10);
    ASSERT_TRUE(x.Xdotool({"keydown", "period"}));
    // Hold the key until at least three repeats came, then let go.
    std::vector<std::string> seen;
    while (seen.size() < 4) {
        const auto line = lines->Next(20s);
        ASSERT_TRUE(line);
        if (line->starts_with("key")) {
            seen.push_back(*line);
        }
    }
    ASSERT_TRUE(x.Xdotool({"keyup", "period", "key", "Escape"}));
    std::vector<std::string> rest = Only(lines->Until("key 27"), "key");
    ASSERT_FALSE(rest.empty()) << "Esc did not arrive";
    EXPECT_EQ(rest.back(), "key 27") << "Esc did not arrive";
    rest.pop_back();
    seen.insert(seen.end(), rest.begin(), rest.end());
    for (const std::string& line : seen) {
        EXPECT_EQ(line, "key 46");
    }
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

// Two presses a few tens of milliseconds apart are a double-click, two a second apart are two
// clicks, whether the program reads its events every 10 ms or reads them all in one go, seconds
// after they happened.
TEST_F(InputEcho, DoubleClicksAreToldByWhenThePressesHappenedNotWhenTheyWereRead)
{
    for (const int pump : {10, 4000}) {
        Start(pump);
        ASSERT_TRUE(x.Xdotool({"mousemove", "--window", windowId, "100", "100"}));
        // Right after a pump: with a slow pump every press below is read in the next one.
        ASSERT_EQ(lines->Until("pumped").back(), "pumped");
        // Two presses 1.1 s apart, then after another 1.1 s two presses 60 ms apart.
        ASSERT_TRUE(x.Xdotool({"click", "--repeat", "2", "--delay", "1100", "1", "sleep", "1.1", "click", "--repeat",
                               "2", "--delay", "60", "1", "key", "Escape"}));
        EXPECT_EQ(Clicks(lines->Until("key 27")), (std::vector<std::string>{"click", "click", "click", "dblclick"}))
            << "pump every " << pump << " ms";
        EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
    }
}

// The atom of the name on the connection, made if it does not exist yet.
xcb_atom_t AtomNamed(xcb_connection_t* connection, std::string_view name)
{
    const x11::XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

// The window that owns the selection; XCB_NONE while none does.
xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection)
{
    const x11::XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return reply ? reply->owner : XCB_NONE;
}

// The desktop's settings manager, as far as the double-click goes: while it lives, it owns the
// screen's XSETTINGS selection and publishes the settings on its window, as a settings daemon
// does.
class SettingsManager {
public:
    SettingsManager(const std::string& display, const std::vector<std::uint8_t>& settings)
        : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t property = AtomNamed(connection_, "_XSETTINGS_SETTINGS");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, property, 8,
                            static_cast<std::uint32_t>(settings.size()), settings.data());
        const xcb_atom_t selection = AtomNamed(connection_, "_XSETTINGS_S0");
        xcb_set_selection_owner(connection_, window, selection, XCB_CURRENT_TIME);
        owns_ = SelectionOwner(connection_, selection) == window;
    }
    ~SettingsManager() { xcb_disconnect(connection_); }
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    bool Owns() const { return owns_; }

private:
    xcb_connection_t* connection_;
    bool owns_ = false;
};

// The desktop's double-click time and distance, where its settings manager publishes them, hold
// in place of the program's own 500 ms and 4 pixels: slower or farther apart presses are a
// double-click when they allow it, quicker ones are not when they do not.
TEST_F(InputEcho, DoubleClicksFollowTheDesktopsSettings)
{
    struct Case {
        std::int32_t doubleClickMs;
        std::int32_t distance;
        std::vector<std::string> presses; // xdotool's commands between the pointer's placing and Esc
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {1500, 20, {"click", "1", "sleep", "0.9", "click", "1"}, {"click", "dblclick"}},
        {1500, 20, {"click", "1", "mousemove_relative", "12", "0", "click", "1"}, {"click", "dblclick"}},
        {1500, 20, {"click", "1", "mousemove_relative", "30", "0", "click", "1"}, {"click", "click"}},
        {200, 20, {"click", "--repeat", "2", "--delay", "400", "1"}, {"click", "click"}},
    };
    for (const Case& setting : cases) {
        const std::string what = std::to_string(setting.doubleClickMs) + " ms, " + std::to_string(setting.distance) +
                                 " pixels: " + ::testing::PrintToString(setting.presses);
        SCOPED_TRACE(what);
        const SettingsManager manager(x.Display(), test::SettingsWriter(false, 2)
                                                       .Integer("Net/DoubleClickTime", setting.doubleClickMs)
                                                       .Integer("Net/DoubleClickDistance", setting.distance)
                                                       .Bytes());
        ASSERT_TRUE(manager.Owns()) << what;
        Start(10);
        EXPECT_EQ(ClicksOf(setting.presses), setting.expected) << what;
    }
}

// Animations turned off on the desktop (Gtk/EnableAnimations 0, published by the settings
// manager) ask for less motion: KOV starts held on frame 0, and "/" then steps back to frame 18
// (slot 17). A start-up run would show frame 2 (slot 1) first. A "/" read while the frames still
// load is lost, so it is typed again until the frame changes; if one was only slow, two steps
// back end on slot 16.
TEST_F(InputEcho, AnXsettingsLessMotionStartHoldsFrameZero)
{
    const SettingsManager manager(
        x.Display(),
        test::SettingsWriter(false, 2).Integer("Net/DoubleClickTime", 400).Integer("Gtk/EnableAnimations", 0).Bytes());
    ASSERT_TRUE(manager.Owns());
    const FrameMatcher matcher;
    const std::unique_ptr<Process> kov = x.Start({KOV_BINARY}, nullptr, false, {});
    const auto window = x.FindWindow(kov->Pid(), 20s);
    ASSERT_TRUE(window);
    const auto frameOnShow = [&] {
        const auto shot = x.Capture(*window);
        return shot ? matcher.Identify(*shot) : -1;
    };
    int frame = -1;
    ASSERT_TRUE(WaitUntil([&] { return (frame = frameOnShow()) == 0; }, 20s)) << "frame " << frame;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (frame == 0 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(x.Xdotool({"key", "slash"}));
        WaitUntil([&] { return (frame = frameOnShow()) != 0; }, 3s, 20ms);
    }
    EXPECT_TRUE(frame == 17 || frame == 16) << "the first frame after 0 was slot " << frame;
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// Debian's xsettingsd as the desktop's settings manager on the test's display, publishing what
// a config file of the test's own says: a manager that is not the tests' own writer. Watched on
// a connection of the test's own.
class Xsettingsd {
public:
    Xsettingsd(const XSession& x, const std::string& config)
        : folder_("kov-xsettingsd"),
          connection_(x.Display().c_str()),
          selection_(AtomNamed(connection_.Get(), "_XSETTINGS_S0")),
          settings_(AtomNamed(connection_.Get(), "_XSETTINGS_SETTINGS"))
    {
        const std::string path = folder_.Path() + "/xsettingsd.conf";
        std::ofstream(path) << config;
        int out = -1;
        process_ = x.Start({"xsettingsd", "--config", path}, &out, true);
        output_ = std::make_unique<OutputLines>(out);
    }

    // Whether a manager owns screen 0's XSETTINGS selection and has settings on its window.
    bool Publishes() const
    {
        const xcb_window_t owner = SelectionOwner(connection_.Get(), selection_);
        if (owner == XCB_NONE) {
            return false;
        }
        // None of the value is asked for: the reply tells how long it is.
        const x11::XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
            connection_.Get(), xcb_get_property(connection_.Get(), 0, owner, settings_, settings_, 0, 0), nullptr));
        return property && property->type == settings_ && property->bytes_after > 0;
    }
    // What it has written (its log goes to its standard error), for a failure's message.
    std::string Said()
    {
        std::string said;
        while (const auto line = output_->Next(200ms)) {
            said += *line + "\n";
        }
        return said;
    }
    // Ends it as a session's end does (SIGTERM); true once it has ended and the selection is free.
    bool End()
    {
        process_->Signal(SIGTERM);
        return process_->WaitFor(10s) &&
               WaitUntil([this] { return SelectionOwner(connection_.Get(), selection_) == XCB_NONE; }, 10s);
    }

private:
    TemporaryFolder folder_;
    x11::XcbConnection connection_;
    xcb_atom_t selection_;
    xcb_atom_t settings_;
    std::unique_ptr<Process> process_; // killed when it goes, if it still runs
    std::unique_ptr<OutputLines> output_;
};

// The same with xsettingsd as the settings manager, a string among its settings (its name and
// its value each a whole number of four bytes long, so neither is padded): presses 400 ms
// apart are two clicks where it allows 250 ms, and presses 900 ms and 12 pixels apart are a
// double-click where it allows 1500 ms and 20 pixels; the program's own 500 ms and 4 pixels
// would give the other answer both times.
TEST_F(InputEcho, DoubleClicksFollowTheLimitsXsettingsdPublishes)
{
    struct Case {
        std::string config;
        std::vector<std::string> presses; // xdotool's commands between the pointer's placing and Esc
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"Gtk/FontName \"Cantarell 11\"\nNet/DoubleClickTime 250\nNet/DoubleClickDistance 20\n",
         {"click", "--repeat", "2", "--delay", "400", "1"},
         {"click", "click"}},
        {"Gtk/FontName \"Cantarell 11\"\nNet/DoubleClickTime 1500\nNet/DoubleClickDistance 20\n",
         {"click", "1", "mousemove_relative", "12", "0", "sleep", "0.9", "click", "1"},
         {"click", "dblclick"}},
    };
    if (!OnPath("xsettingsd")) {
        ASSERT_TRUE(MayDoWithoutWhatIsMissing()) << "no xsettingsd, though the test command installs it";
        GTEST_SKIP() << "no xsettingsd here (Debian: xsettingsd)";
    }
    for (const Case& setting : cases) {
        const std::string what = setting.config + ::testing::PrintToString(setting.presses);
        SCOPED_TRACE(what);
        Xsettingsd manager(x, setting.config);
        ASSERT_TRUE(WaitUntil([&] { return manager.Publishes(); }, 20s)) << "xsettingsd published nothing; it said:\n"
                                                                         << manager.Said();
        Start(10);
        EXPECT_EQ(ClicksOf(setting.presses), setting.expected) << what;
        EXPECT_TRUE(manager.End()) << what;
    }
}

// The right and the middle button, alone or twice in a row, make neither a click nor a
// double-click; only the left one does.
TEST_F(InputEcho, OnlyTheLeftButtonClicks)
{
    Start(10);
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", windowId, "100", "100"}));
    ASSERT_TRUE(x.Xdotool({"click", "3",       "sleep", "1.1", "click", "2",   "sleep", "1.1",      "click", "--repeat",
                           "2",     "--delay", "60",    "3",   "sleep", "1.1", "click", "--repeat", "2",     "--delay",
                           "60",    "2",       "sleep", "1.1", "click", "1",   "key",   "Escape"}));
    EXPECT_EQ(Clicks(lines->Until("key 27")), std::vector<std::string>{"click"});
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

TEST_F(InputEcho, PointerPositionsArriveInTheSurfaceScale)
{
    Start(10);
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", windowId, "2", "2"}));
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", windowId, "513", "385"}));
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", windowId, "258", "194"}));
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    const std::vector<std::string> moves = Only(lines->Until("key 27"), "move");
    EXPECT_EQ(moves, (std::vector<std::string>{"move 0 0.00000 0.00000", "move 0 14.85373 14.96094",
                                               "move 0 7.44140 7.50000"}));
}

} // namespace
} // namespace kov::test
