// The runtime's input translation with real X input: one key press per typed character with
// its code, clicks and double-clicks told apart by when they happened, pointer positions in
// the surface's scale. A small program prints every handler call it receives.

#include "TypedKeys.h"
#include "XSession.h"
#include "XSettingsWriter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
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
        const xcb_atom_t property = Atom("_XSETTINGS_SETTINGS");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, property, 8,
                            static_cast<std::uint32_t>(settings.size()), settings.data());
        const xcb_atom_t selection = Atom("_XSETTINGS_S0");
        xcb_set_selection_owner(connection_, window, selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr);
        owns_ = owner != nullptr && owner->owner == window;
        std::free(owner);
    }
    ~SettingsManager() { xcb_disconnect(connection_); }
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;

    bool Owns() const { return owns_; }

private:
    xcb_atom_t Atom(std::string_view name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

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
        const SettingsManager manager(x.Display(),
                                      test::SettingsWriter(false, 2)
                                          .Integer("Net/DoubleClickTime", setting.doubleClickMs)
                                          .Integer("Net/DoubleClickDistance", setting.distance)
                                          .Bytes());
        ASSERT_TRUE(manager.Owns()) << what;
        Start(10);
        std::vector<std::string> commands{"mousemove", "--window", windowId, "100", "100"};
        commands.insert(commands.end(), setting.presses.begin(), setting.presses.end());
        commands.insert(commands.end(), {"key", "Escape"});
        ASSERT_TRUE(x.Xdotool(commands)) << what;
        EXPECT_EQ(Clicks(lines->Until("key 27")), setting.expected) << what;
        EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0)) << what;
    }
}

// The right and the middle button, alone or twice in a row, make neither a click nor a
// double-click; only the left one does.
TEST_F(InputEcho, OnlyTheLeftButtonClicks)
{
    Start(10);
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", windowId, "100", "100"}));
    ASSERT_TRUE(x.Xdotool({"click", "3", "sleep", "1.1", "click", "2", "sleep", "1.1", "click", "--repeat", "2",
                           "--delay", "60", "3", "sleep", "1.1", "click", "--repeat", "2", "--delay", "60", "2",
                           "sleep", "1.1", "click", "1", "key", "Escape"}));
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
