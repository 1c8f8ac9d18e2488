// The own title bar's close button on weston and mutter: pressed, it looks pressed while the
// pointer stays over it; moved off with the button held, it looks as it does unpressed, and a
// release there closes nothing.

#include "FrameMatcher.h"
#include "Layout.h"
#include "TitleBarLook.h"
#include "WaylandSession.h"
#include "WindowLook.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace kov::test {
namespace {

using wayland::TitleBarHeight;
using wayland::TitleBarState;
using wayland::TitleButton;
using wayland::TitleButtonWidth;

// Client-area pixels: the close button's middle, a point of the caption, the bar's middle row
// (the bar lies right above the client area).
constexpr int CloseButtonX = 516 - TitleButtonWidth / 2;
constexpr int CaptionX = 100;
constexpr int BarY = -TitleBarHeight / 2;

// How many pixels of the close button on the output differ from the button in the state, active
// or not (the fewer), given where the client area's top-left corner is; output scale 1.
int CloseButtonMismatches(const Screenshot& shot, int clientLeft, int clientTop, TitleBarState state)
{
    const int width = KovLayout.clientWidth;
    int fewest = TitleButtonWidth * TitleBarHeight;
    for (const bool active : {true, false}) {
        state.active = active;
        std::vector<std::uint32_t> bar(static_cast<std::size_t>(width) * TitleBarHeight);
        wayland::DrawTitleBar(bar, width, 1, state, wayland::EmbeddedCaptionMask(KovLayout.caption, 1));
        int mismatches = 0;
        for (int y = 0; y < TitleBarHeight; ++y) {
            for (int x = width - TitleButtonWidth; x < width; ++x) {
                const int outputX = clientLeft + x;
                const int outputY = clientTop - TitleBarHeight + y;
                const bool inside = outputX >= 0 && outputX < shot.width && outputY >= 0 && outputY < shot.height;
                const Rgb expected = ColourOfXrgb(bar[static_cast<std::size_t>(y) * width + x]);
                mismatches += inside && shot.At(outputX, outputY) == expected ? 0 : 1;
            }
        }
        fewest = std::min(fewest, mismatches);
    }
    return fewest;
}

class WaylandTitleBarPress : public ::testing::TestWithParam<Compositor> {
protected:
    void SetUp() override
    {
        try {
            wayland = std::make_unique<WaylandSession>(GetParam(), 1);
        } catch (const CompositorUnavailable& reason) {
            GTEST_SKIP() << reason.what();
        }
    }

    std::unique_ptr<WaylandSession> wayland;
};

TEST_P(WaylandTitleBarPress, TheCloseButtonLooksPressedOnlyUnderThePointerAndAReleaseOffItClosesNothing)
{
    const auto kov = wayland->Start({KOV_BINARY});
    const FrameMatcher matcher;
    std::optional<FrameMatcher::Placement> placed;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto shot = wayland->CaptureOutput();
            placed = shot ? matcher.Locate(*shot, 1) : std::nullopt;
            return placed.has_value();
        },
        30s, 100ms))
        << "the picture did not appear; the compositor logged:\n"
        << wayland->Log();
    // The client area starts two pixels left of and above the picture.
    const int clientLeft = placed->left - 2;
    const int clientTop = placed->top - 2;
    const auto looks = [&](TitleBarState state) {
        int mismatches = -1;
        const bool shown = WaitUntil(
            [&] {
                const auto shot = wayland->CaptureOutput();
                mismatches = shot ? CloseButtonMismatches(*shot, clientLeft, clientTop, state) : -1;
                return mismatches == 0;
            },
            10s, 100ms);
        return shown ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << mismatches << " pixels of the close button unlike the look";
    };

    ASSERT_TRUE(wayland->EnterAt(clientLeft + CloseButtonX, clientTop + BarY));
    ASSERT_TRUE(wayland->Xdotool({"mousedown", "1"}));
    // The pointer's image covers the button's middle: the look is compared where it is not.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto shot = wayland->CaptureOutput();
            const auto unlike = [&](TitleBarState state) {
                return shot ? CloseButtonMismatches(*shot, clientLeft, clientTop, state) : -1;
            };
            const int pressed = unlike({.hovered = TitleButton::Close, .pressed = TitleButton::Close});
            const int lit = unlike({.hovered = TitleButton::Close});
            return pressed >= 0 && pressed < lit;
        },
        10s, 100ms))
        << "the close button does not look pressed under the pointer";
    ASSERT_TRUE(wayland->PointAt(clientLeft + CaptionX, clientTop + BarY));
    // Held, but off the button: the button as it is with nothing pressed.
    EXPECT_TRUE(looks({})) << "with the pointer off it";
    ASSERT_TRUE(wayland->Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(looks({})) << "after the release";
    EXPECT_EQ(kov->WaitFor(1s), std::nullopt) << "a release off the close button closed the window";
    kov->Signal(SIGTERM);
    EXPECT_EQ(kov->WaitFor(10s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(, WaylandTitleBarPress, ::testing::Values(Compositor::Weston, Compositor::Mutter),
                         [](const ::testing::TestParamInfo<Compositor>& info) { return NameOf(info.param); });

} // namespace
} // namespace kov::test
