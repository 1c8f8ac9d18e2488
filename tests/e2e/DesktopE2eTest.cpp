// What the desktop does to the window: minimising, covering, and a damaged picture.

#include "ProgramSession.h"

#include <algorithm>

namespace kov::test {
namespace {

// The sunken edge around the picture: two dark lines top and left, two light ones right.
bool EdgeIsIntact(const Screenshot& shot)
{
    constexpr Rgb outerShadow{128, 128, 128};
    constexpr Rgb innerShadow{64, 64, 64};
    constexpr Rgb outerLight{255, 255, 255};
    constexpr Rgb innerLight{212, 208, 200};
    if (shot.width != 516 || shot.height != 386) {
        return false;
    }
    for (int y = 2; y < 386; ++y) {
        if (!(shot.At(0, y) == outerShadow && shot.At(1, y) == innerShadow &&
              shot.At(514, y) == innerLight && shot.At(515, y) == outerLight)) {
            return false;
        }
    }
    for (int x = 2; x < 514; ++x) {
        if (!(shot.At(x, 0) == outerShadow && shot.At(x, 1) == innerShadow)) {
            return false;
        }
    }
    return true;
}

class DesktopE2e : public KovSession {
protected:
    // The window shows its edge and exactly one of the frames, and nothing else.
    bool ShowsOnlyItself() const
    {
        const auto shot = x.Capture(window);
        return shot && EdgeIsIntact(*shot) && matcher_->ShowsExactly(*shot, matcher_->Identify(*shot));
    }
};

TEST_F(DesktopE2e, MinimisedAndRestoredTheWindowShowsExactlyTheFrameAndItsEdge)
{
    ASSERT_TRUE(WaitUntil([&] { return ShowsOnlyItself(); }, 20s));
    ASSERT_TRUE(x.Xdotool({"windowminimize", "--sync", window}));
    ASSERT_TRUE(x.Run({"wmctrl", "-i", "-a", window}));
    ASSERT_TRUE(WaitUntil([&] { return x.Run({"xdotool", "search", "--onlyvisible", "--name", "^KOV "}).has_value(); },
                          20s));
    EXPECT_TRUE(WaitUntil([&] { return ShowsOnlyItself(); }, 20s));
    EXPECT_TRUE(kov->Running());
}

TEST_F(DesktopE2e, CoveredAndUncoveredTheEdgeIsRepainted)
{
    ASSERT_TRUE(WaitUntil([&] { return ShowsOnlyItself(); }, 20s));
    // A window over the left part of KOV, then gone again.
    const auto cover = x.Start({"xmessage", "-name", "cover", "-geometry", "200x200", "covering"});
    std::optional<std::string> coverWindow;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto found = x.Run({"xdotool", "search", "--onlyvisible", "--classname", "cover"});
            if (found && !found->empty()) {
                coverWindow = found->substr(0, found->find('\n'));
            }
            return coverWindow.has_value();
        },
        20s));
    const std::string position = x.Run({"xdotool", "getwindowgeometry", "--shell", window}).value_or("");
    const auto value = [&](const std::string& key) {
        const auto at = position.find(key + "=");
        return at == std::string::npos ? 0 : std::stoi(position.substr(at + key.size() + 1));
    };
    ASSERT_TRUE(x.Xdotool({"windowmove", "--sync", *coverWindow, std::to_string(value("X") - 50),
                           std::to_string(value("Y") + 20)}));
    ASSERT_TRUE(x.Xdotool({"windowraise", *coverWindow}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto shot = x.Capture(window);
            return shot && !EdgeIsIntact(*shot);
        },
        20s))
        << "the cover never showed over the window";
    cover->Signal(SIGTERM);
    cover->WaitFor(10s);
    EXPECT_TRUE(WaitUntil([&] { return ShowsOnlyItself(); }, 20s));
}

// The window shows a message instead of a frame: light text on black over the inner area,
// inside the intact edge. The text starts at the inner area's top-left margin of 16 pixels,
// where the first line's "picture" has its "p" and "t" (so a misplaced message fails), and its
// pixels come in fours, as the font's 2 x 2 blocks make them.
bool ShowsTheMessage(const Screenshot& shot)
{
    constexpr Rgb text{240, 240, 240};
    constexpr Rgb black{0, 0, 0};
    if (!EdgeIsIntact(shot)) {
        return false;
    }
    int textPixels = 0;
    int left = 514;
    int top = 386;
    for (int y = 2; y < 386; ++y) {
        for (int x = 2; x < 514; ++x) {
            const Rgb pixel = shot.At(x, y);
            if (pixel == text) {
                ++textPixels;
                left = std::min(left, x);
                top = std::min(top, y);
            } else if (!(pixel == black)) {
                return false;
            }
        }
    }
    return textPixels > 300 && textPixels % 4 == 0 && left == 2 + 16 && top == 2 + 16;
}

class DamagedPicture : public ::testing::TestWithParam<Program> {};

TEST_P(DamagedPicture, ReportsTheErrorOnStderrAndInTheWindowUntilEscThenExitsWithStatusOne)
{
    XSession x;
    int out = -1;
    const auto kov = x.Start(GetParam().damagedCommand, &out, true, GetParam().environment);
    OutputLines output(out);
    const auto message = output.Next(20s);
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("picture 7 of 18 cannot be shown"), std::string::npos) << *message;
    const auto window = x.FindWindow(kov->Pid(), 20s);
    ASSERT_TRUE(window);
    static const FrameMatcher matcher;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto shot = x.Capture(*window);
            return shot && matcher.Identify(*shot) < 0 && ShowsTheMessage(*shot);
        },
        20s))
        << "the window does not show the message";
    EXPECT_TRUE(kov->Running());
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(1));
    // One line, and nothing more.
    EXPECT_FALSE(output.Next(1s)) << "more than one line";
}

INSTANTIATE_TEST_SUITE_P(, DamagedPicture, ::testing::ValuesIn(Programs()), ProgramName);

} // namespace
} // namespace kov::test
