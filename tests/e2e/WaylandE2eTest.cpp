// In a Wayland session the program's window is Wayland's own: where the compositor leaves the
// decorations to it, its own title bar above the edge and the picture, showing the look's
// reference pixels (TitleBarReference.h), with buttons that minimise and close it and a bar that
// moves it; every picture pixel a sharp scale x scale block on a scaled output, input through the
// compositor with pointer positions in the window's own scale, the window mapped with its first
// picture, frames on show as soon as they are put and as fast as the pace asks, and a clean
// failure when the compositor goes. Each session's compositor is nested on a private X server
// that carries the real input: the tests
// that make the window's look run on weston and on mutter, each at output scales 1 and 2; KWin
// and sway, which decorate windows themselves, and weston's kiosk shell and cage, which make
// every window as large as the output, have tests of their own, and so do sway's decoration
// switch and its tiles; on KWin a finger, put down through its fake input, does what the
// pointer does. Run by hand, a test on a compositor that cannot run here is skipped with the reason;
// in the test command, which installs them all, it fails.

#include "AppId.h"
#include "FakeTouch.h"
#include "FrameMatcher.h"
#include "Layout.h"
#include "TitleBarLook.h"
#include "TitleBarReference.h"
#include "TypedKeys.h"
#include "WaylandSession.h"
#include "WindowLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>

namespace kov::test {

// The compositor by its name in the test cases' parameters.
void PrintTo(Compositor compositor, std::ostream* out)
{
    *out << NameOf(compositor);
}

namespace {

// The line input_echo prints for a pointer move to a client pixel. The picture's inner area
// begins at client pixel (2, 2), inside the 2-pixel edge; its scale is 14.882798 units across its
// 512 columns and 29.84375 units down its 764 rows, in single precision.
std::string Move(int buttons, int clientX, int clientY)
{
    const float x = static_cast<float>(clientX - 2) * 14.882798f / 512.0f;
    const float y = static_cast<float>(clientY - 2) * 29.84375f / 764.0f;
    char line[96];
    std::snprintf(line, sizeof line, "move %d %.5f %.5f", buttons, static_cast<double>(x), static_cast<double>(y));
    return line;
}

const FrameMatcher& Matcher()
{
    static const FrameMatcher matcher;
    return matcher;
}

// Waits until the compositor's output shows one of the frames, each pixel an exact block of the
// output's scale, other than the one `unlike` (a slot; -1 for any), and says where.
std::optional<FrameMatcher::Placement> WaitForFrameOnOutput(const WaylandSession& wayland, int unlike = -1,
                                                            std::chrono::milliseconds timeout = 30s,
                                                            std::chrono::milliseconds interval = 100ms)
{
    std::optional<FrameMatcher::Placement> placed;
    const auto shown = [&] {
        const auto shot = wayland.CaptureOutput();
        placed = shot ? Matcher().Locate(*shot, wayland.Scale()) : std::nullopt;
        return placed && placed->slot != unlike;
    };
    return WaitUntil(shown, timeout, interval) ? placed : std::nullopt;
}

// Client-area pixels over the title bar's buttons (the bar lies above the client area), near
// their bottom-right corners: the pointer's image there leaves most of the button in sight.
constexpr int CloseButtonX = 516 - 2;
constexpr int MinimiseButtonX = 516 - wayland::TitleButtonWidth - 2;
constexpr int ButtonY = -2;
// weston's panel at the output's top, in its own units.
constexpr int WestonPanelHeight = 32;

// How many rows of the output the pointer's image covers around an output pixel: the rows in
// which a shot with the pointer there differs from one without it, within `reach` pixels of it.
int RowsCovered(const Screenshot& without, const Screenshot& with, int x, int y, int reach)
{
    int top = -1;
    int bottom = -1;
    for (int row = std::max(0, y - reach); row < std::min(with.height, y + reach); ++row) {
        for (int column = std::max(0, x - reach); column < std::min(with.width, x + reach); ++column) {
            if (!(with.At(column, row) == without.At(column, row))) {
                top = top < 0 ? row : top;
                bottom = row;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

using wayland::TitleBarHeight;
using wayland::TitleBarState;
using wayland::TitleButton;

// A square of the output where the compositor may draw its pointer, in output pixels: its
// image reaches a little left of and above the pointer's place, and further right and down.
struct PointerSquare {
    int x, y;   // the pointer's place
    int before; // how far the image may reach left and up
    int after;  // and right and down
    bool Covers(int outputX, int outputY) const
    {
        return outputX >= x - before && outputX < x + after && outputY >= y - before && outputY < y + after;
    }
};

// How many of the title bar's reference pixels for the state at the scale the output does not
// show: the bar lies right above the client area, whose top-left corner is at (left, top) on the
// output. Those under the pointer, if given, are not looked at.
int BarMismatches(const Screenshot& shot, int left, int top, int scale, const TitleBarState& state,
                  std::optional<PointerSquare> pointer = std::nullopt)
{
    int mismatches = 0;
    for (const TitleBarPixel& pixel : TitleBarReference) {
        if (pixel.scale != scale || !(pixel.state == state)) {
            continue;
        }
        const int outputX = left + pixel.x;
        const int outputY = top - TitleBarHeight * scale + pixel.y;
        if (pointer && pointer->Covers(outputX, outputY)) {
            continue;
        }
        const bool inside = outputX >= 0 && outputX < shot.width && outputY >= 0 && outputY < shot.height;
        mismatches += inside && shot.At(outputX, outputY) == ColourOfXrgb(pixel.xrgb) ? 0 : 1;
    }
    return mismatches;
}

// How many reference pixels the bar has for the state at the scale.
int BarReferencePixels(int scale, const TitleBarState& state)
{
    int count = 0;
    for (const TitleBarPixel& pixel : TitleBarReference) {
        count += pixel.scale == scale && pixel.state == state ? 1 : 0;
    }
    return count;
}

// Whether the title bar right above the client area (its top-left corner at (left, top) on the
// output) is the compositor's and none of the program's own: unlike the program's bar in either
// state, and its rows mostly not the output's ground (as at its bottom-right corner, which no
// window covers in these tests).
::testing::AssertionResult CompositorsBarAbove(const Screenshot& shot, int left, int top, int scale)
{
    const int barPixels = KovLayout.clientWidth * TitleBarHeight * scale * scale;
    for (const bool active : {true, false}) {
        const TitleBarState state{.active = active};
        if (BarMismatches(shot, left, top, scale, state) <= BarReferencePixels(scale, state) / 2) {
            return ::testing::AssertionFailure() << "the program's own title bar is on the output";
        }
    }
    const Rgb ground = shot.At(shot.width - 1, shot.height - 1);
    int decorated = 0;
    for (int y = std::max(0, top - TitleBarHeight * scale); y < top; ++y) {
        for (int x = left; x < left + KovLayout.clientWidth * scale; ++x) {
            decorated += shot.At(x, y) == ground ? 0 : 1;
        }
    }
    if (decorated <= barPixels / 2) {
        return ::testing::AssertionFailure() << "no title bar of the compositor's above the window";
    }
    return ::testing::AssertionSuccess();
}

using SessionCase = std::tuple<Compositor, int>; // the compositor, the output scale

std::string CaseName(const ::testing::TestParamInfo<SessionCase>& info)
{
    return NameOf(std::get<0>(info.param)) + "_x" + std::to_string(std::get<1>(info.param));
}

// A test in a session of the compositor at the output scale; skipped with the reason where the
// compositor cannot run here. Tests of the same case that run in one process one after another
// share the session: each leaves it as it found it (its programs ended with it, the pointer
// parked again at the next start), and a compositor that has gone is started anew.
class WaylandE2e : public ::testing::TestWithParam<SessionCase> {
protected:
    void SetUp() override
    {
        Kept& kept = KeptSession();
        if (!kept.session || kept.of != GetParam() || !kept.session->CompositorRunning()) {
            kept.session.reset();
            try {
                kept.session = std::make_unique<WaylandSession>(std::get<0>(GetParam()), std::get<1>(GetParam()));
            } catch (const CompositorUnavailable& reason) {
                GTEST_SKIP() << reason.what();
            }
            kept.of = GetParam();
        } else {
            kept.session->ParkPointer();
        }
        wayland = kept.session.get();
    }
    static void TearDownTestSuite() { KeptSession().session.reset(); }

    int Scale() const { return wayland->Scale(); }

    // The slot on show where the picture was found before (-1 if none is shown whole), even with
    // the compositor's pointer drawn over the picture's top-left.
    int SlotOnShow(const FrameMatcher::Placement& placed) const
    {
        const auto shot = wayland->CaptureOutput();
        return shot ? Matcher().SlotBelowThePointer(*shot, placed, Scale()) : -1;
    }

    // Waits until the output shows a frame other than `unlike` where the window has settled: a
    // compositor may move a new window once it has its final size (mutter places it anew when
    // libdecor's frame grows at output scale 2), so a place counts once three looks agree.
    std::optional<FrameMatcher::Placement> WaitForFrame(int unlike = -1, std::chrono::milliseconds timeout = 30s) const
    {
        std::optional<FrameMatcher::Placement> last;
        int agreeing = 0;
        const auto settled = [&] {
            const auto placed = WaitForFrameOnOutput(*wayland, unlike, 0ms);
            const bool same = placed && last && placed->left == last->left && placed->top == last->top;
            agreeing = same ? agreeing + 1 : 0;
            last = placed;
            return agreeing == 2;
        };
        return WaitUntil(settled, timeout, 100ms) ? last : std::nullopt;
    }

    // Waits until the title bar above the client area shows the buttons' look, active or inactive
    // (nested mutter takes the focus from its windows while the pointer is off its output), but
    // for its pixels near the pointer, at the client pixel (pointerX, pointerY), where the
    // compositor draws the pointer's image.
    ::testing::AssertionResult WaitForBarLook(const FrameMatcher::Placement& placed, TitleBarState state, int pointerX,
                                              int pointerY) const
    {
        const PointerSquare pointer{OutputX(placed, pointerX), OutputY(placed, pointerY), 6 * Scale(), 48 * Scale()};
        int mismatches = -1;
        const bool shown = WaitUntil(
            [&] {
                const auto shot = wayland->CaptureOutput();
                if (!shot) {
                    return false;
                }
                const auto unlike = [&](bool active) {
                    state.active = active;
                    return BarMismatches(*shot, OutputX(placed, 0), OutputY(placed, 0), Scale(), state, pointer);
                };
                mismatches = std::min(unlike(true), unlike(false));
                return mismatches == 0;
            },
            10s, 100ms);
        if (shown) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << mismatches << " reference pixels of the bar unlike the look";
    }

    // Output pixels of a client-area pixel, given where the picture (client pixel (2, 2)) is.
    int OutputX(const FrameMatcher::Placement& placed, int clientX) const
    {
        return placed.left + (clientX - 2) * Scale();
    }
    int OutputY(const FrameMatcher::Placement& placed, int clientY) const
    {
        return placed.top + (clientY - 2) * Scale();
    }
    bool PointAtClient(const FrameMatcher::Placement& placed, int clientX, int clientY) const
    {
        return wayland->PointAt(OutputX(placed, clientX), OutputY(placed, clientY));
    }
    bool EnterAtClient(const FrameMatcher::Placement& placed, int clientX, int clientY) const
    {
        return wayland->EnterAt(OutputX(placed, clientX), OutputY(placed, clientY));
    }

    WaylandSession* wayland = nullptr;

private:
    // The session that the tests of a case share, and its case.
    struct Kept {
        std::unique_ptr<WaylandSession> session;
        SessionCase of;
    };
    static Kept& KeptSession()
    {
        static Kept kept;
        return kept;
    }
};

INSTANTIATE_TEST_SUITE_P(CompositorAndScale, WaylandE2e,
                         ::testing::Combine(::testing::Values(Compositor::Weston, Compositor::Mutter),
                                            ::testing::Values(1, 2)),
                         CaseName);

TEST_P(WaylandE2e, PlaysItsPicturesPixelExactInTheirEdgeBelowATitleBar)
{
    const auto kov = wayland->Start({KOV_BINARY});
    const auto first = WaitForFrame();
    ASSERT_TRUE(first) << "no frame on the output as exact blocks; the compositor logged:\n" << wayland->Log();
    // The start pace is a frame a second: the next one replaces it, as exactly.
    const auto second = WaitForFrame(first->slot);
    ASSERT_TRUE(second) << "the picture did not change from frame " << first->slot;
    EXPECT_EQ(second->left, first->left);
    EXPECT_EQ(second->top, first->top);
    const auto shot = wayland->CaptureOutput();
    ASSERT_TRUE(shot);

    // The edge, a client pixel at a time (each a block of the scale): two lines on the top,
    // left and right sides, the inner ones over the outer ones at the corners; the bottom ones
    // lie below the client area.
    constexpr Rgb outerShadow{128, 128, 128};
    constexpr Rgb innerShadow{64, 64, 64};
    constexpr Rgb outerLight{255, 255, 255};
    constexpr Rgb innerLight{212, 208, 200};
    const struct {
        int x, y;
        Rgb colour;
    } edgePixels[] = {
        {10, 0, outerShadow},   {10, 1, innerShadow},   {0, 200, outerShadow},  {1, 200, innerShadow},
        {515, 200, outerLight}, {514, 200, innerLight}, {0, 0, outerShadow},    {1, 1, innerShadow},
        {514, 0, outerShadow},  {515, 0, outerLight},   {514, 1, innerLight},   {0, 385, outerShadow},
        {1, 385, innerShadow},  {514, 385, innerLight}, {515, 385, outerLight},
    };
    for (const auto& expected : edgePixels) {
        for (int dy = 0; dy < Scale(); ++dy) {
            for (int dx = 0; dx < Scale(); ++dx) {
                const Rgb shown = shot->At(OutputX(*second, expected.x) + dx, OutputY(*second, expected.y) + dy);
                EXPECT_EQ(shown, expected.colour) << "client pixel " << expected.x << "," << expected.y;
            }
        }
    }

    // The window's own title bar right above the client area, its reference pixels as the look
    // has them: active, nothing hovered. The whole window lies on the output, below weston's panel.
    EXPECT_EQ(BarMismatches(*shot, OutputX(*second, 0), OutputY(*second, 0), Scale(), TitleBarState{}), 0);
    const int panel = wayland->Kind() == Compositor::Weston ? WestonPanelHeight * Scale() : 0;
    EXPECT_GE(OutputY(*second, 0) - TitleBarHeight * Scale(), panel);
    EXPECT_GE(OutputX(*second, 0), 0);
    EXPECT_LE(OutputX(*second, KovLayout.clientWidth), wayland->OutputWidth());

    // A window of the compositor's, not one of the X server it runs on.
    const auto tree = wayland->X().Run({"xwininfo", "-root", "-tree"});
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->find("KOV Assembly"), std::string::npos) << *tree;

    // The pictures are shared memory the compositor maps; once they are made, the program maps
    // none of them. Drawing is all in software: no GL library is loaded.
    EXPECT_TRUE(WaitUntil([&] { return MappingsNamed("memfd:kov-picture", kov->Pid()) == 0; }, 20s))
        << MappingsNamed("memfd:kov-picture", kov->Pid()) << " still mapped by the program";
    for (const char* gl : {"libEGL", "libGL", "libgbm"}) {
        EXPECT_EQ(MappingsNamed(gl, kov->Pid()), 0) << gl;
    }
    // No toolkit draws the title bar: no library of one is mapped.
    for (const char* toolkit : {"libdecor", "libcairo", "libpango", "libfontconfig", "libfreetype", "libglib"}) {
        EXPECT_EQ(MappingsNamed(toolkit, kov->Pid()), 0) << toolkit;
    }

    kov->Signal(SIGTERM);
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

TEST_P(WaylandE2e, KeysClicksAndPointerMovesArriveThroughTheCompositorInTheWindowsOwnScale)
{
    int out = -1;
    const auto echo = wayland->Start({INPUT_ECHO_BINARY, "10"}, &out);
    OutputLines lines(out);
    ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();

    ASSERT_TRUE(wayland->Xdotool(TypingEveryKey()));
    const std::vector<std::string> echoOfEveryKey = EchoOfEveryKey();
    std::vector<std::string> seen = lines.Until(echoOfEveryKey.back());
    // Corners and middle of the picture, then a drag with the left button held. Each move is
    // seen before the next is made, so that a compositor cannot merge two of them into one.
    const struct {
        int x, y;
        bool held;
    } moves[] = {{2, 2, false}, {513, 385, false}, {258, 194, false}, {130, 98, true}};
    for (const auto& move : moves) {
        ASSERT_TRUE(move.held ? wayland->Xdotool({"mousedown", "1"}) && PointAtClient(*placed, move.x, move.y)
                              : EnterAtClient(*placed, move.x, move.y));
        bool moved = false;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!moved && std::chrono::steady_clock::now() < deadline) {
            const auto line = lines.Next(1s);
            seen.push_back(line.value_or(""));
            moved = seen.back().starts_with("move");
        }
        ASSERT_TRUE(moved) << "no move to " << move.x << "," << move.y;
    }
    ASSERT_TRUE(wayland->Xdotool({"mouseup", "1"}));
    // The right and the middle button, which click nothing; a click on its own, then a
    // double-click well after it.
    ASSERT_TRUE(wayland->Xdotool({"sleep", "1.1",     "click", "3", "sleep", "1.1",   "click", "2",
                                  "sleep", "1.1",     "click", "1", "sleep", "1.1",   "click", "--repeat",
                                  "2",     "--delay", "60",    "1", "key",   "Escape"}));
    for (const std::string& line : lines.Until("key 27")) {
        seen.push_back(line);
    }

    std::vector<std::string> keys = echoOfEveryKey;
    keys.emplace_back("key 27");
    EXPECT_EQ(Only(seen, "key"), keys);
    EXPECT_EQ(Only(seen, "move"),
              (std::vector<std::string>{Move(0, 2, 2), Move(0, 513, 385), Move(0, 258, 194), Move(1, 130, 98)}));
    EXPECT_EQ(Clicks(seen), (std::vector<std::string>{"click", "click", "click", "dblclick"}));
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

// Wayland has no double-click setting of its own: on a KDE desktop the program takes the time
// that KDE keeps in kdeglobals, in place of its own 500 ms. Presses 0.9 s apart are a
// double-click where it is 1.5 s; presses 0.4 s apart are two clicks where it is 0.2 s.
TEST_P(WaylandE2e, OnAKdeDesktopDoubleClicksFollowKdesDoubleClickTime)
{
    const struct {
        int milliseconds;
        const char* delay;
        std::vector<std::string> expected;
    } cases[] = {{1500, "900", {"click", "dblclick"}}, {200, "400", {"click", "click"}}};
    for (const auto& setting : cases) {
        const std::filesystem::path config = std::filesystem::path(wayland->Directory()) / "kde-config";
        std::filesystem::create_directories(config);
        std::ofstream(config / "kdeglobals") << "[KDE]\nDoubleClickInterval=" << setting.milliseconds << "\n";
        // Off the window, so that the cursor does not cover the picture that is looked for.
        ASSERT_TRUE(wayland->PointAt(0, 0));
        int out = -1;
        const auto echo = wayland->Start({INPUT_ECHO_BINARY, "10"}, &out, false,
                                         {"XDG_CURRENT_DESKTOP=KDE", "XDG_CONFIG_HOME=" + config.string()});
        OutputLines lines(out);
        ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
        const auto placed = WaitForFrame();
        ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
        ASSERT_TRUE(EnterAtClient(*placed, 258, 194));
        ASSERT_TRUE(wayland->Xdotool({"click", "--repeat", "2", "--delay", setting.delay, "1", "key", "Escape"}));
        EXPECT_EQ(Clicks(lines.Until("key 27")), setting.expected) << setting.milliseconds << " ms";
        EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
    }
}

// Over the picture the pointer is the desktop's cursor: the cursor theme's, at the session's
// XCURSOR_SIZE (24 where it is no size), drawn at the output's scale. A cursor of size S covers
// more than half of S x scale output rows and no more than S x scale; the program's own arrow,
// there only when no theme loads, covers 20 x scale whatever the size.
TEST_P(WaylandE2e, ThePointerOverThePictureIsTheDesktopsCursorAtItsSizeAndTheOutputsScale)
{
    if (!std::filesystem::exists("/usr/share/icons/Adwaita/cursors/left_ptr")) {
        ASSERT_TRUE(MayDoWithoutWhatIsMissing()) << "no Adwaita cursor theme, though the test command installs it";
        GTEST_SKIP() << "no Adwaita cursor theme here (Debian: adwaita-icon-theme)";
    }
    const struct {
        const char* setting;
        int size;
    } sizes[] = {{"XCURSOR_SIZE=", 24}, {"XCURSOR_SIZE=48", 48}};
    for (const auto& [setting, size] : sizes) {
        // The shot without the cursor is taken with the pointer off the window; input_echo's
        // picture stays as it is, so that only the cursor changes the shot after it.
        ASSERT_TRUE(wayland->PointAt(0, 0));
        int out = -1;
        const auto echo = wayland->Start({INPUT_ECHO_BINARY, "10"}, &out, false, {"XCURSOR_THEME=Adwaita", setting});
        OutputLines lines(out);
        ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
        const auto placed = WaitForFrame();
        ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
        const auto without = wayland->CaptureOutput();
        ASSERT_TRUE(without);

        // The program sets the cursor as the pointer enters, which the pointer's first move
        // comes with; the compositor then draws it into its output.
        ASSERT_TRUE(EnterAtClient(*placed, 258, 194));
        ASSERT_EQ(lines.Until(Move(0, 258, 194)).back(), Move(0, 258, 194));
        const int x = OutputX(*placed, 258);
        const int y = OutputY(*placed, 194);
        int rows = 0;
        int before = -1;
        const bool steady = WaitUntil(
            [&] {
                const auto with = wayland->CaptureOutput();
                before = rows;
                rows = with ? RowsCovered(*without, *with, x, y, 2 * size * Scale()) : 0;
                return rows > 0 && rows == before;
            },
            20s, 100ms);
        EXPECT_TRUE(steady) << setting << ": no cursor drawn over the picture";
        EXPECT_GT(rows, size * Scale() / 2) << setting;
        EXPECT_LE(rows, size * Scale()) << setting;

        ASSERT_TRUE(wayland->Xdotool({"key", "Escape"}));
        EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
    }
}

TEST_P(WaylandE2e, TheTitleBarsCloseButtonLightsUpUnderThePointerAndEndsTheProgramWithStatusZero)
{
    const auto kov = wayland->Start({KOV_BINARY});
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    ASSERT_TRUE(EnterAtClient(*placed, CloseButtonX, ButtonY));
    EXPECT_TRUE(WaitForBarLook(*placed, {.hovered = TitleButton::Close}, CloseButtonX, ButtonY))
        << "the close button does not light up under the pointer";
    ASSERT_TRUE(wayland->Xdotool({"click", "1"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// A press on the bar and a drag move the window by as much as the pointer moved; the minimise
// button then takes it off the output while the program goes on pumping.
TEST_P(WaylandE2e, TheTitleBarMovesTheWindowAndItsMinimiseButtonTakesItOffTheOutput)
{
    int out = -1;
    const auto echo = wayland->Start({INPUT_ECHO_BINARY, "10"}, &out);
    OutputLines lines(out);
    ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();

    // Down on the caption, then moved in steps, each seen by the compositor before the next.
    constexpr int DragX = -40;
    constexpr int DragY = 30;
    ASSERT_TRUE(EnterAtClient(*placed, 200, -TitleBarHeight / 2));
    ASSERT_TRUE(wayland->Xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(PointAtClient(*placed, 200 + DragX * step / 4, -TitleBarHeight / 2 + DragY * step / 4));
        ASSERT_TRUE(wayland->Xdotool({"sleep", "0.1"}));
    }
    ASSERT_TRUE(wayland->Xdotool({"mouseup", "1"}));
    // The pointer off the window, so that its image does not hide the picture's top rows.
    ASSERT_TRUE(wayland->PointAt(0, 0));
    // Where the window settles: moved by as much as the pointer.
    const auto moved = WaitForFrame();
    ASSERT_TRUE(moved) << "the picture is not on the output after the drag";
    EXPECT_EQ(moved->left, placed->left + DragX * Scale());
    EXPECT_EQ(moved->top, placed->top + DragY * Scale());
    const FrameMatcher::Placement there = *moved;
    ASSERT_TRUE(EnterAtClient(there, MinimiseButtonX, ButtonY));
    ASSERT_TRUE(WaitForBarLook(there, {.hovered = TitleButton::Minimise}, MinimiseButtonX, ButtonY))
        << "the minimise button does not light up under the pointer";
    ASSERT_TRUE(wayland->Xdotool({"click", "1"}));
    EXPECT_TRUE(WaitUntil([&] { return !WaitForFrameOnOutput(*wayland, -1, 0ms); }, 10s, 100ms))
        << "the window is still on the output";
    // The program goes on: its pumps keep returning.
    lines.Until("pumped");
    for (int pump = 0; pump < 5; ++pump) {
        EXPECT_EQ(lines.Next(10s), std::optional<std::string>("pumped"));
    }
    echo->Signal(SIGTERM);
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

// Another window taking the focus makes the bar inactive: every pixel of it that the other window
// leaves visible is the inactive look's, none left as it was. On mutter only: weston (10) now and
// then takes the keyboard focus from a window when another one maps without telling it that it is
// no longer active (no configure comes, as the protocol log shows).
class WaylandFocus : public WaylandE2e {};

INSTANTIATE_TEST_SUITE_P(OutputScale, WaylandFocus,
                         ::testing::Values(SessionCase{Compositor::Mutter, 1}, SessionCase{Compositor::Mutter, 2}),
                         CaseName);

TEST_P(WaylandFocus, TheTitleBarTurnsInactiveWhenAnotherWindowTakesTheFocus)
{
    int out = -1;
    const auto echo = wayland->Start({INPUT_ECHO_BINARY, "10"}, &out);
    OutputLines lines(out);
    ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    const auto other = wayland->Start({"weston-simple-shm"});
    const TitleBarState active{};
    const TitleBarState inactiveLook{.active = false};
    const int activePixels = BarReferencePixels(Scale(), active);
    const int inactivePixels = BarReferencePixels(Scale(), inactiveLook);
    int inactiveMismatches = -1;
    int activeMismatches = -1;
    const bool inactive = WaitUntil(
        [&] {
            const auto shot = wayland->CaptureOutput();
            if (!shot) {
                return false;
            }
            inactiveMismatches = BarMismatches(*shot, OutputX(*placed, 0), OutputY(*placed, 0), Scale(), inactiveLook);
            activeMismatches = BarMismatches(*shot, OutputX(*placed, 0), OutputY(*placed, 0), Scale(), active);
            // The other window (250 x 250 buffer pixels) covers at most half the bar; no
            // reference pixel is alike in the two looks.
            return inactiveMismatches < inactivePixels / 2 && activeMismatches == activePixels;
        },
        20s, 100ms);
    EXPECT_TRUE(inactive) << inactiveMismatches << " reference pixels unlike the inactive look, "
                          << activePixels - activeMismatches << " still the active one's";
    other->Signal(SIGTERM);
    other->WaitFor(5s);
    echo->Signal(SIGTERM);
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

TEST_P(WaylandE2e, AHeldKeyRepeatsUntilItIsReleased)
{
    int out = -1;
    const auto echo = wayland->Start({INPUT_ECHO_BINARY, "10"}, &out);
    OutputLines lines(out);
    ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed);
    ASSERT_TRUE(wayland->Xdotool({"keydown", "period"}));
    int repeats = 0;
    while (repeats < 4) {
        const auto line = lines.Next(20s);
        ASSERT_TRUE(line) << "no key repeats";
        repeats += *line == "key 46" ? 1 : 0;
    }
    // After the release a pointer move marks the end: a repeat that did not stop would go on
    // after it while the program waits for Esc.
    ASSERT_TRUE(wayland->Xdotool({"keyup", "period"}));
    ASSERT_TRUE(EnterAtClient(*placed, 100, 100));
    ASSERT_TRUE(wayland->Xdotool({"sleep", "0.5", "key", "Escape"}));
    const std::vector<std::string> seen = lines.Until("key 27");
    const auto marker = std::find(seen.begin(), seen.end(), Move(0, 100, 100));
    ASSERT_NE(marker, seen.end());
    ASSERT_EQ(seen.back(), "key 27");
    for (auto line = seen.begin(); line != marker; ++line) {
        if (line->starts_with("key")) {
            EXPECT_EQ(*line, "key 46");
        }
    }
    EXPECT_EQ(Only({marker, seen.end()}, "key"), std::vector<std::string>{"key 27"}) << "a repeat after the release";
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

// The pointer at the picture's top-left sets the fastest pace (k = 0): the output shows a new
// frame many times a second. At the start pace (one frame a second) at most four frames could be
// seen within three seconds; six need the compositor to answer for every frame.
TEST_P(WaylandE2e, WithThePointerAtThePicturesTopLeftTheOutputShowsNewFramesManyTimesASecond)
{
    const auto kov = wayland->Start({KOV_BINARY});
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    // Once the loop runs (its start sets the start pace, whatever a move before it set), the
    // pointer comes to the picture's top-left; the move is read at the end of the start pace's
    // wait.
    const auto running = WaitForFrame(placed->slot);
    ASSERT_TRUE(running) << "the loop did not start";
    ASSERT_TRUE(EnterAtClient(*running, 2, 2));
    ASSERT_TRUE(WaitUntil([&] { return SlotOnShow(*running) != running->slot; }, 10s, 10ms));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::vector<int> seen;
    for (;;) {
        const int slot = SlotOnShow(*running);
        if (Clock::now() - start > 3s) {
            break;
        }
        if (slot >= 0 && (seen.empty() || seen.back() != slot)) {
            seen.push_back(slot);
        }
    }
    EXPECT_GE(seen.size(), 6u) << "frames seen in 3 s: " << ::testing::PrintToString(seen);
    ASSERT_TRUE(wayland->Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// At the start pace a key is read at the end of the one-second wait at the latest, and its
// picture goes on show as soon as the next iteration puts it: within one pace period of the
// key, plus the compositor's time to show it. A picture that waited for the pump after the
// next wait would come one to two seconds after its key, and a few keys in a row catch that.
TEST_P(WaylandE2e, AtTheStartPaceAKeysPictureIsOnShowWithinOnePacePeriodEveryTime)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto PacePeriod = 1s;
    constexpr auto ShowingMargin = 350ms;
    const auto kov = wayland->Start({KOV_BINARY});
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    const auto running = WaitForFrame(placed->slot);
    ASSERT_TRUE(running) << "the loop did not start";
    // "." stops the start-up run one frame on; it holds once a frame stays for longer than a
    // pace period.
    ASSERT_TRUE(wayland->Xdotool({"key", "period"}));
    int held = -1;
    auto since = Clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int slot = SlotOnShow(*running);
            if (slot != held) {
                held = slot;
                since = Clock::now();
            }
            return held >= 0 && Clock::now() - since > PacePeriod + 500ms;
        },
        20s, 20ms))
        << "the playback did not hold";

    // Four steps forward, then a forward run, which jumps two frames.
    const struct {
        const char* key;
        int frames;
    } keys[] = {{"period", 1}, {"period", 1}, {"period", 1}, {"period", 1}, {"plus", 2}};
    for (const auto& key : keys) {
        const int expected = (held + key.frames) % FrameCount;
        const auto typed = Clock::now();
        ASSERT_TRUE(wayland->Xdotool({"key", key.key}));
        const bool shown = WaitUntil(
            [&] { return SlotOnShow(*running) == expected; },
            std::chrono::duration_cast<std::chrono::milliseconds>(PacePeriod + ShowingMargin - (Clock::now() - typed)),
            5ms);
        ASSERT_TRUE(shown) << "frame " << expected << " was not on show within " << (PacePeriod + ShowingMargin).count()
                           << " ms of the key " << key.key << "; it shows " << SlotOnShow(*running);
        held = expected;
    }
    ASSERT_TRUE(wayland->Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// KWin and sway decorate windows themselves (xdg-decoration, server side): their title bar is
// on the output right above the client area (KWin's with its Breeze decoration: Debian's
// kwin-style-breeze), the program draws none of its own, and no library that would draw one
// is mapped into it.
class WaylandServerDecorations : public WaylandE2e {};

INSTANTIATE_TEST_SUITE_P(Compositor, WaylandServerDecorations,
                         ::testing::Values(SessionCase{Compositor::KWin, 1}, SessionCase{Compositor::Sway, 1}),
                         CaseName);

TEST_P(WaylandServerDecorations, TheCompositorsTitleBarIsOnTheOutputAndNoneOfTheProgramsOwn)
{
    const auto kov = wayland->Start({KOV_BINARY});
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    const auto shot = wayland->CaptureOutput();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(CompositorsBarAbove(*shot, OutputX(*placed, 0), OutputY(*placed, 0), Scale()));
    for (const char* library : {"libdecor", "libcairo", "libpango", "libfontconfig", "libglib"}) {
        EXPECT_EQ(MappingsNamed(library, kov->Pid()), 0) << library;
    }
    ASSERT_TRUE(wayland->Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// The window goes on the screen with its first picture: the commit that maps the toplevel's
// surface (its first with a buffer) comes after the picture layer has committed the picture, so
// that no frame of the output shows the window without it. KWin draws a window as soon as it has
// read the commit that maps it, and what follows only after that: a picture sent after that
// commit went up a frame of the output later. Read in the program's own protocol log
// (WAYLAND_DEBUG), where the compositor leaves the title bar to the window and where it draws it.
class WaylandFirstCommit : public WaylandE2e {};

INSTANTIATE_TEST_SUITE_P(Compositor, WaylandFirstCommit,
                         ::testing::Values(SessionCase{Compositor::Weston, 1}, SessionCase{Compositor::KWin, 1}),
                         CaseName);

TEST_P(WaylandFirstCommit, TheCommitThatMapsTheWindowHoldsTheFirstPicture)
{
    using Clock = std::chrono::steady_clock;
    // A picture's buffer at output scale 1: a frame's size.
    const std::string pictureWidth = "512";
    const std::string pictureHeight = "384";
    int out = -1;
    const auto kov = wayland->Start({KOV_BINARY}, &out, true, {"WAYLAND_DEBUG=1"});
    OutputLines lines(out);
    // Requests as libwayland logs them: " -> wl_surface@12.commit()".
    const std::regex toplevelMade(R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@\d+, wl_surface@(\d+)\))");
    const std::regex bufferMade(R"(-> wl_shm_pool@\d+\.create_buffer\(new id wl_buffer@(\d+), \d+, (\d+), (\d+),)");
    const std::regex attached(R"(-> wl_surface@(\d+)\.attach\(wl_buffer@(\d+))");
    const std::regex committed(R"(-> wl_surface@(\d+)\.commit\(\))");
    std::string toplevel;
    // Object ids, as libwayland gives them again once they are free: the buffers of a picture's
    // size, the buffer each surface has attached since its last commit, the surfaces that have
    // committed a picture.
    std::set<std::string> pictureBuffers;
    std::map<std::string, std::string> buffersAttached;
    std::set<std::string> surfacesShowingAPicture;
    std::optional<bool> mappedWithPicture;
    const auto deadline = Clock::now() + 20s;
    while (!mappedWithPicture && Clock::now() < deadline) {
        const auto line = lines.Next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        if (!line) {
            break;
        }
        std::smatch match;
        if (std::regex_search(*line, match, toplevelMade)) {
            toplevel = match[1];
        } else if (std::regex_search(*line, match, bufferMade)) {
            if (match[2] == pictureWidth && match[3] == pictureHeight) {
                pictureBuffers.insert(match[1]);
            } else {
                pictureBuffers.erase(match[1]);
            }
        } else if (std::regex_search(*line, match, attached)) {
            buffersAttached[match[1]] = match[2];
        } else if (std::regex_search(*line, match, committed)) {
            const std::string surface = match[1];
            const auto buffer = buffersAttached.find(surface);
            if (surface == toplevel && buffer != buffersAttached.end()) {
                mappedWithPicture = !surfacesShowingAPicture.empty();
            } else if (buffer != buffersAttached.end() && pictureBuffers.contains(buffer->second)) {
                surfacesShowingAPicture.insert(surface);
            }
            buffersAttached.erase(surface);
        }
    }
    ASSERT_TRUE(mappedWithPicture) << "no commit mapped the window; the compositor logged:\n" << wayland->Log();
    EXPECT_TRUE(*mappedWithPicture) << "the window was mapped before its picture was committed";
    kov->Signal(SIGTERM);
    // The log is read to its end, so that the program is never held up writing it.
    while (lines.Next(10s)) {
    }
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// sway while the window is open: a change of its border changes who draws the title bar, and a
// tile narrower than the window cuts the picture equally on both sides.
class WaylandSway : public WaylandE2e {};

INSTANTIATE_TEST_SUITE_P(Compositor, WaylandSway, ::testing::Values(SessionCase{Compositor::Sway, 1}), CaseName);

TEST_P(WaylandSway, BorderCsdMakesTheProgramDrawItsOwnTitleBarAndBorderNormalGivesSwaysBack)
{
    const auto kov = wayland->Start({KOV_BINARY});
    ASSERT_TRUE(WaitForFrame()) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    // Each border in turn, until the bar above the picture, wherever the window is now, is the
    // one it asks for: the program's own with every reference pixel of its look (active or not),
    // or sway's.
    const std::string window = "[app_id=" + std::string(AppId) + "] ";
    const struct {
        const char* border;
        bool own;
    } borders[] = {{"border csd", true}, {"border normal", false}};
    for (const auto& step : borders) {
        ASSERT_TRUE(wayland->SwayCommand(window + step.border)) << step.border;
        std::string seen = "no picture";
        const bool shown = WaitUntil(
            [&] {
                const auto shot = wayland->CaptureOutput();
                const auto placed = shot ? Matcher().Locate(*shot, 1) : std::nullopt;
                if (!placed) {
                    return false;
                }
                const int left = OutputX(*placed, 0);
                const int top = OutputY(*placed, 0);
                if (!step.own) {
                    const auto sways = CompositorsBarAbove(*shot, left, top, 1);
                    seen = sways.message();
                    return static_cast<bool>(sways);
                }
                const int mismatches = std::min(BarMismatches(*shot, left, top, 1, {.active = true}),
                                                BarMismatches(*shot, left, top, 1, {.active = false}));
                seen = std::to_string(mismatches) + " pixels of the bar unlike the program's own";
                return mismatches == 0;
            },
            10s, 100ms);
        EXPECT_TRUE(shown) << step.border << ": " << seen;
    }
    ASSERT_TRUE(wayland->Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

TEST_P(WaylandSway, InATileNarrowerThanTheWindowThePictureIsCentredAndCutEquallyOnBothSides)
{
    // The program's windows tile instead of floating: two of them side by side, each in half of
    // the output less sway's 2-pixel borders (the session's configuration), 508 pixels where the
    // window is 516 wide.
    ASSERT_TRUE(wayland->SwayCommand("for_window [app_id=" + std::string(AppId) + "] floating disable"));
    const auto first = wayland->Start({KOV_BINARY});
    const auto second = wayland->Start({KOV_BINARY});
    // Until both tiles show a picture cut equally on both sides: while sway lays out the second
    // window, a tile may still show the window as it was.
    constexpr int Border = 2;
    const int half = wayland->OutputWidth() / 2;
    std::string seen[2] = {"no picture", "no picture"};
    const bool centred = WaitUntil(
        [&] {
            const auto shot = wayland->CaptureOutput();
            int equal = 0;
            for (int tile = 0; tile < 2 && shot; ++tile) {
                const int from = tile * half + Border;
                const int to = (tile + 1) * half - Border;
                const auto placed = Matcher().LocateBetween(*shot, from, to);
                if (placed) {
                    const int cutLeft = from - placed->left;
                    const int cutRight = placed->left + 512 - to;
                    seen[tile] = std::to_string(cutLeft) + " columns cut on the left, " + std::to_string(cutRight) +
                                 " on the right";
                    equal += std::abs(cutLeft - cutRight) <= 1 ? 1 : 0;
                }
            }
            return equal == 2;
        },
        20s, 100ms);
    EXPECT_TRUE(centred) << "left tile: " << seen[0] << "; right tile: " << seen[1];
    for (Process* kov : {first.get(), second.get()}) {
        kov->Signal(SIGTERM);
        EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
    }
}

// A finger on KWin does what the pointer does, put down through KWin's fake input: a tap is a
// click, which turns scrubbing on, where every move of a finger steps one frame (forward moving
// down or level, back moving up) and the playback holds in between; the next lift turns it off
// again; a double tap ends the program with status 0.
class WaylandTouch : public WaylandE2e {
protected:
    void SetUp() override
    {
        WaylandE2e::SetUp();
        if (IsSkipped()) {
            return;
        }
        try {
            touch = std::make_unique<FakeTouch>(*wayland);
        } catch (const std::runtime_error& reason) {
            FAIL() << "no touch through fake input: " << reason.what() << "; the compositor logged:\n"
                   << wayland->Log();
        }
    }

    // Starts the program; true once its picture is on show where it settled (which the touches
    // below go by), and if `running`, once its playback has moved on a frame: its loop runs.
    bool StartKov(bool running)
    {
        kov = wayland->Start({KOV_BINARY});
        auto placed = WaitForFrame();
        // The pointer well away from the window, where it can send it nothing: only the finger
        // moves it then.
        if (placed) {
            const bool windowOnTheLeft = OutputX(*placed, KovLayout.clientWidth / 2) < wayland->OutputWidth() / 2;
            const bool windowAtTheTop = OutputY(*placed, KovLayout.clientHeight / 2) < wayland->OutputHeight() / 2;
            if (!wayland->PointAt(windowOnTheLeft ? wayland->OutputWidth() - 2 : 1,
                                  windowAtTheTop ? wayland->OutputHeight() - 2 : 1)) {
                return false;
            }
        }
        if (placed && running) {
            placed = WaitForFrame(placed->slot);
        }
        picture = placed.value_or(FrameMatcher::Placement{-1, 0, 0});
        return placed.has_value();
    }

    // Waits until the output has shown `frames` changes of frame after `shown`, and leaves the
    // last in it; false if it did not within ten seconds.
    bool RunsOn(int& shown, int frames) const
    {
        int changes = 0;
        return WaitUntil(
            [&] {
                const int slot = SlotOnShow(picture);
                if (slot >= 0 && slot != shown) {
                    shown = slot;
                    ++changes;
                }
                return changes >= frames;
            },
            10s, 10ms);
    }

    // A finger on a client pixel, at its point of the compositor's global space (where the
    // output lies at the origin).
    bool Down(int clientX, int clientY) const { return touch->Down(GlobalX(clientX), GlobalY(clientY)); }
    bool MoveTo(int clientX, int clientY) const { return touch->MoveTo(GlobalX(clientX), GlobalY(clientY)); }
    bool Tap(int clientX, int clientY) const { return touch->Tap(GlobalX(clientX), GlobalY(clientY)); }
    int GlobalX(int clientX) const { return OutputX(picture, clientX) / Scale(); }
    int GlobalY(int clientY) const { return OutputY(picture, clientY) / Scale(); }

    std::unique_ptr<FakeTouch> touch;
    std::unique_ptr<Process> kov;
    FrameMatcher::Placement picture{};
};

INSTANTIATE_TEST_SUITE_P(Compositor, WaylandTouch, ::testing::Values(SessionCase{Compositor::KWin, 1}), CaseName);

TEST_P(WaylandTouch, ATapTurnsScrubbingOnWhereEachMoveStepsOneFrameAndTheNextLiftTurnsItOff)
{
    ASSERT_TRUE(StartKov(true)) << "the playback did not start; the compositor logged:\n" << wayland->Log();
    // The tap's move sets a fast pace (the picture's middle: about 9 ms a frame), its click turns
    // scrubbing on; the playback runs on until the first scrub move.
    ASSERT_TRUE(Tap(258, 194));
    // The start pace waits a second between frames, and the tap is read at the end of that wait:
    // until then a frame stays as long as a held one would. Four changes of frame show the tap
    // read: of those seen since the tap, two may be frames put before it (the last one seen was
    // seen before the tap) and one more may come at the start pace.
    using Clock = std::chrono::steady_clock;
    int held = picture.slot;
    ASSERT_TRUE(RunsOn(held, 4)) << "the playback did not run on after the tap";
    // A finger put down away from the tap (no double tap) moves the pointer there: one step,
    // then the playback holds. Running, it would show new frames many times a second.
    int x = 150;
    int y = 100;
    ASSERT_TRUE(Down(x, y));
    held = -1;
    auto since = Clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int slot = SlotOnShow(picture);
            if (slot != held) {
                held = slot;
                since = Clock::now();
            }
            return held >= 0 && Clock::now() - since > 700ms;
        },
        10s, 10ms))
        << "the playback did not hold with the finger down";

    // Each move one frame, once the one before it is on show; back is the one direction a
    // running playback never takes.
    const struct {
        int dx, dy;
        int step;
    } moves[] = {{0, 20, 1}, {0, 20, 1}, {20, 0, 1}, {0, -20, -1}, {0, -20, -1}, {-20, 0, 1}};
    for (const auto& move : moves) {
        x += move.dx;
        y += move.dy;
        const int expected = (held + move.step + FrameCount) % FrameCount;
        ASSERT_TRUE(MoveTo(x, y));
        ASSERT_TRUE(WaitUntil([&] { return SlotOnShow(picture) == expected; }, 10s, 10ms))
            << "a move by " << move.dx << "," << move.dy << " from frame " << held << " did not show frame " << expected
            << "; it shows " << SlotOnShow(picture);
        held = expected;
    }

    // The lift is a click, which turns scrubbing off: the playback runs on by itself.
    ASSERT_TRUE(touch->Up());
    EXPECT_TRUE(RunsOn(held, 3)) << "the playback did not run on after the lift";
    ASSERT_TRUE(wayland->Xdotool({"key", "Escape"}));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

TEST_P(WaylandTouch, ADoubleTapEndsTheProgramWithStatusZero)
{
    ASSERT_TRUE(StartKov(false)) << "the picture did not appear; the compositor logged:\n" << wayland->Log();
    ASSERT_TRUE(touch->DoubleTap(GlobalX(258), GlobalY(194)));
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

// weston's kiosk shell and cage make every window as large as the output: the client area stays the
// weston's kiosk shell and cage make every window as large as the output: the client area stays the
// program's own size, unscaled and whole, in the middle of the output on black, and pointer
// positions keep the picture's scale.
class WaylandImposedSize : public WaylandE2e {};

INSTANTIATE_TEST_SUITE_P(OutputScale, WaylandImposedSize,
                         ::testing::Values(SessionCase{Compositor::Kiosk, 1}, SessionCase{Compositor::Kiosk, 2},
                                           SessionCase{Compositor::Cage, 1}),
                         CaseName);

TEST_P(WaylandImposedSize, TheClientAreaStaysWholeAndUnscaledInTheMiddleOnBlack)
{
    int out = -1;
    const auto echo = wayland->Start({INPUT_ECHO_BINARY, "10"}, &out);
    OutputLines lines(out);
    ASSERT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    const auto placed = WaitForFrame();
    ASSERT_TRUE(placed) << "the picture is not on the output whole and unscaled";
    // The client area's top-left corner, in the output's own units, and the picture at its (2, 2).
    const int width = wayland->OutputWidth() / Scale();
    const int height = wayland->OutputHeight() / Scale();
    EXPECT_EQ(placed->left, ((width - 516) / 2 + 2) * Scale());
    EXPECT_EQ(placed->top, ((height - 386) / 2 + 2) * Scale());

    const auto shot = wayland->CaptureOutput();
    ASSERT_TRUE(shot);
    constexpr Rgb black{0, 0, 0};
    const int right = wayland->OutputWidth() - 1;
    const int bottom = wayland->OutputHeight() - 1;
    const int middle = OutputY(*placed, 193);
    // Not the top-left corner: the compositor draws its pointer there.
    const std::pair<int, int> around[] = {{right, 0},
                                          {0, bottom},
                                          {right, bottom},
                                          {0, middle},
                                          {OutputX(*placed, -1), middle},
                                          {OutputX(*placed, 516), middle},
                                          {right, middle}};
    for (const auto& [x, y] : around) {
        EXPECT_EQ(shot->At(x, y), black) << "output pixel " << x << "," << y;
    }

    // The window now lies under the pointer in the top-left corner too, which it reports as a
    // move outside the client area; the move onto the picture comes last.
    ASSERT_TRUE(PointAtClient(*placed, 130, 98));
    ASSERT_TRUE(wayland->Xdotool({"key", "Escape"}));
    const std::vector<std::string> moves = Only(lines.Until("key 27"), "move");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), Move(0, 130, 98));
    EXPECT_EQ(echo->WaitFor(10s), std::optional<int>(0));
}

// Ctrl+C in the terminal it was started from, once the window is up: the program ends at once
// with status 0 and says nothing, as it does on X11.
TEST(WaylandE2eEnd, AnInterruptEndsItWithStatusZeroAndNothingSaid)
{
    const HeadlessWeston weston(true);
    int out = -1;
    Process kov({KOV_BINARY}, weston.Environment(), &out, true);
    OutputLines output(out);
    ASSERT_TRUE(WaitUntil([&] { return WatchesSignals(kov.Pid()); }, 20s)) << "signals not watched";
    kov.Signal(SIGINT);
    EXPECT_EQ(kov.WaitFor(10s), std::optional<int>(0));
    EXPECT_FALSE(output.Next(1s)) << "something said";
}

// A compositor without a seat (weston's headless backend has no input at all): the window comes
// up and runs without input, and a termination signal still ends it normally.
TEST(WaylandE2eEnd, WithoutASeatItRunsWithoutInputAndEndsNormally)
{
    const HeadlessWeston weston(true);
    int out = -1;
    Process echo({INPUT_ECHO_BINARY, "10"}, weston.Environment(), &out);
    OutputLines lines(out);
    EXPECT_EQ(lines.Next(20s), std::optional<std::string>("ready"));
    for (int pump = 0; pump < 3; ++pump) {
        EXPECT_EQ(lines.Next(20s), std::optional<std::string>("pumped"));
    }
    echo.Signal(SIGTERM);
    EXPECT_EQ(echo.WaitFor(10s), std::optional<int>(0));
}

// The cursor theme is read once the window is up, before any pointer comes (there is none here),
// so that the pointer's first entry finds it read and the playback does not pause for it. The
// theme's cursors live in a memory file of libwayland-cursor's own, mapped once it is read.
TEST(WaylandE2eEnd, TheCursorThemeIsReadBeforeAnyPointerEnters)
{
    const HeadlessWeston weston(true);
    Process kov({KOV_BINARY}, weston.Environment());
    const auto themeMapped = [&] {
        std::ifstream maps("/proc/" + std::to_string(kov.Pid()) + "/maps");
        std::string line;
        while (std::getline(maps, line)) {
            if (line.find("memfd:wayland-cursor") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(WaitUntil(themeMapped, 20s)) << "the cursor theme was not read";
    kov.Signal(SIGTERM);
    EXPECT_EQ(kov.WaitFor(10s), std::optional<int>(0));
}

} // namespace
} // namespace kov::test
