// What the desktop does to the window: minimising, covering, and a damaged picture on every
// display and scale.

#include "DisplayKind.h"
#include "MessageImage.h"
#include "ProgramSession.h"
#include "WaylandSession.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
        if (!(shot.At(0, y) == outerShadow && shot.At(1, y) == innerShadow && shot.At(514, y) == innerLight &&
              shot.At(515, y) == outerLight)) {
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
    ASSERT_TRUE(WaitUntil(
        [&] {
            return x.Run({"xdotool", "search", "--onlyvisible", "--name", "^KOV "}).has_value();
        },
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
    ASSERT_TRUE(x.Xdotool(
        {"windowmove", "--sync", *coverWindow, std::to_string(value("X") - 50), std::to_string(value("Y") + 20)}));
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

// Where the window's client area begins on a compositor's output: the top-left pixel of its
// edge's top line, found as a run of the outer shadow's grey as long as that line, with the inner
// shadow under it.
std::optional<std::pair<int, int>> ClientOrigin(const Screenshot& shot, int scale)
{
    constexpr Rgb outerShadow{128, 128, 128};
    constexpr Rgb innerShadow{64, 64, 64};
    const int length = 515 * scale;
    for (int y = 0; y + scale < shot.height; ++y) {
        int run = 0;
        for (int x = 0; x < shot.width; ++x) {
            run = shot.At(x, y) == outerShadow ? run + 1 : 0;
            if (run == length) {
                const int left = x + 1 - length;
                if (shot.At(left + scale, y + scale) == innerShadow) {
                    return std::make_pair(left, y);
                }
            }
        }
    }
    return std::nullopt;
}

// A program with a damaged seventh picture, on a display at a scale.
struct DamagedCase {
    std::string name;
    Program program;
    Display display;
    int scale;
};

void PrintTo(const DamagedCase& damaged, std::ostream* out)
{
    *out << damaged.name;
}

std::vector<DamagedCase> DamagedCases()
{
    std::vector<DamagedCase> cases;
    for (const Program& program : Programs()) {
        cases.push_back({program.name + "OnX11", program, Display::X11, 1});
    }
    const Program linuxProgram = Programs().front();
    cases.push_back({"LinuxOnX11AtScale2", linuxProgram, Display::X11, 2});
    cases.push_back({"LinuxOnWaylandAtScale2", linuxProgram, Display::Wayland, 2});
    return cases;
}

class DamagedPicture : public ::testing::TestWithParam<DamagedCase> {
protected:
    void TearDown() override { EndWhatItLeft(GetParam().program); }
};

// The error goes to standard error in one line, and into the window in place of the picture:
// the inner area shows exactly the message as drawn at the display's scale (light text on black,
// its font's pixels scale x scale blocks of client pixels, its margins as much wider) until Esc,
// and then the status is 1.
TEST_P(DamagedPicture, ReportsTheErrorInOneLineAndExactlyInTheWindowUntilEscThenTheStatusIsOne)
{
    const DamagedCase& damaged = GetParam();
    const int scale = damaged.scale;
    std::unique_ptr<XSession> x;
    std::unique_ptr<WaylandSession> wayland;
    int out = -1;
    std::unique_ptr<Process> kov;
    if (damaged.display == Display::X11) {
        x = std::make_unique<XSession>(scale == 1 ? XSessionOptions{} : LargeScreen());
        if (scale == 2) {
            ASSERT_TRUE(x->AnnounceDoubleResolution());
        }
        kov = x->Start(damaged.program.damagedCommand, &out, true, damaged.program.environment);
    } else {
        wayland = std::make_unique<WaylandSession>(scale);
        kov = wayland->Start(damaged.program.damagedCommand, &out, true, damaged.program.environment);
    }
    OutputLines output(out);
    auto said = output.Next(30s);
    ASSERT_TRUE(said && said->starts_with("kov: ")) << said.value_or("nothing said");
    if (said->ends_with('\r')) {
        said->pop_back();
    }
    EXPECT_NE(said->find("picture 7 of 18 cannot be shown"), std::string::npos) << *said;

    std::optional<std::string> window;
    if (x) {
        window = x->FindWindow(kov->Pid(), 20s);
        ASSERT_TRUE(window) << "the window did not appear";
    }
    const int width = 512 * scale;
    const int height = 384 * scale;
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    DrawMessage(said->substr(5), {expected.data(), width, height}, scale);
    int mismatches = -1;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto shot = x ? x->Capture(*window) : wayland->CaptureOutput();
            // The inner area's top-left corner, inside the edge of two client pixels.
            const auto origin = x ? std::optional<std::pair<int, int>>(std::make_pair(0, 0))
                                  : (shot ? ClientOrigin(*shot, scale) : std::nullopt);
            if (!shot || !origin || origin->first + 2 * scale + width > shot->width ||
                origin->second + 2 * scale + height > shot->height) {
                return false;
            }
            // At scale 1 on X11 the edge is whole around it too.
            if (x && scale == 1 && !EdgeIsIntact(*shot)) {
                return false;
            }
            mismatches = 0;
            for (int row = 0; row < height; ++row) {
                for (int column = 0; column < width; ++column) {
                    const Rgb drawn = ColourOfXrgb(expected[static_cast<std::size_t>(row) * width + column]);
                    mismatches += shot->At(origin->first + 2 * scale + column, origin->second + 2 * scale + row) ==
                                          drawn
                                      ? 0
                                      : 1;
                }
            }
            return mismatches == 0;
        },
        20s, 100ms))
        << mismatches << " pixels of the inner area differ from the message";
    EXPECT_TRUE(kov->Running());
    ASSERT_TRUE(x ? x->Xdotool({"key", "Escape"}) : wayland->Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(1));
    // One line, and nothing more.
    EXPECT_FALSE(output.Next(1s)) << "more than one line";
}

INSTANTIATE_TEST_SUITE_P(, DamagedPicture, ::testing::ValuesIn(DamagedCases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

} // namespace
} // namespace kov::test
