// The runtime's input translation with real X input: one key press per typed character with
// its code, clicks and double-clicks told apart by when they happened, pointer positions in
// the surface's scale. A small program prints every handler call it receives.

#include "TypedKeys.h"
#include "XSession.h"

#include <gtest/gtest.h>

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
        std::vector<std::string> buttons;
        for (const std::string& line : lines->Until("key 27")) {
            if (line.ends_with("click")) {
                buttons.push_back(line);
            }
        }
        EXPECT_EQ(buttons, (std::vector<std::string>{"click", "click", "click", "dblclick"}))
            << "pump every " << pump << " ms";
        EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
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
    std::vector<std::string> buttons;
    for (const std::string& line : lines->Until("key 27")) {
        if (line.ends_with("click")) {
            buttons.push_back(line);
        }
    }
    EXPECT_EQ(buttons, std::vector<std::string>{"click"});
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
