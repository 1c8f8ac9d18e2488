// The Wayland title bar's look: the caption masks built into the program, the buttons' places,
// and what hovering and pressing change.

#include "Layout.h"
#include "TitleBarLook.h"
#include "TitleBarReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kov::test {
namespace {

using wayland::ButtonAt;
using wayland::CaptionRoom;
using wayland::TitleBarHeight;
using wayland::TitleBarState;
using wayland::TitleButton;

constexpr int BarWidth = KovLayout.clientWidth;

TEST(CaptionMasks, EveryScaleHasOneAtTheBarsHeightThatFitsTheRoomAndIsDrawnOn)
{
    for (int scale = 1; scale <= 4; ++scale) {
        const auto mask = wayland::EmbeddedCaptionMask(KovLayout.caption, scale);
        ASSERT_TRUE(mask) << "scale " << scale;
        EXPECT_EQ(mask->height, TitleBarHeight * scale);
        EXPECT_LE(mask->width, CaptionRoom(BarWidth) * scale);
        // Most of the room is text: the caption is cut, not shrunk.
        EXPECT_GT(mask->width, CaptionRoom(BarWidth) * scale * 3 / 4);
        const auto covered = std::count_if(mask->coverage.begin(), mask->coverage.end(),
                                           [](auto c) { return c > 128; });
        EXPECT_GT(covered, 500 * scale * scale) << "scale " << scale;
    }
    EXPECT_FALSE(wayland::EmbeddedCaptionMask(KovLayout.caption, 5));
    EXPECT_FALSE(wayland::EmbeddedCaptionMask("Another caption", 1));
}

TEST(TitleBarButtons, LieAtTheBarsRightEndCloseOutermost)
{
    const struct {
        int x, y;
        TitleButton button;
    } cases[] = {
        {BarWidth - 1, 0, TitleButton::Close},
        {BarWidth - 28, TitleBarHeight - 1, TitleButton::Close},
        {BarWidth - 29, 10, TitleButton::Minimise},
        {BarWidth - 56, 10, TitleButton::Minimise},
        {BarWidth - 57, 10, TitleButton::None},
        {10, 10, TitleButton::None},
        {BarWidth - 1, TitleBarHeight, TitleButton::None},
        {BarWidth - 1, -1, TitleButton::None},
        {BarWidth, 10, TitleButton::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonAt(BarWidth, c.x, c.y), c.button) << c.x << "," << c.y;
    }
}

std::vector<std::uint32_t> Drawn(int scale, const TitleBarState& state, int barWidth = BarWidth)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(barWidth) * TitleBarHeight * scale * scale);
    wayland::DrawTitleBar(pixels, barWidth, scale, state, wayland::EmbeddedCaptionMask(KovLayout.caption, scale));
    return pixels;
}

// The columns (logical pixels) in which two drawings differ, as [first, last]; {-1, -1} if none.
std::pair<int, int> DifferingColumns(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                                     int scale, int barWidth = BarWidth)
{
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            const int column = static_cast<int>(i % (static_cast<std::size_t>(barWidth) * scale)) / scale;
            first = first < 0 ? column : std::min(first, column);
            last = std::max(last, column);
        }
    }
    return {first, last};
}

TEST(TitleBarLook, HoveringOrPressingAButtonChangesThatButtonOnlyAndInactiveChangesTheWholeBar)
{
    for (int scale : {1, 3}) {
        const auto plain = Drawn(scale, {});
        const struct {
            TitleBarState state;
            std::pair<int, int> columns;
        } cases[] = {
            {{.hovered = TitleButton::Close}, {BarWidth - 28, BarWidth - 1}},
            {{.hovered = TitleButton::Close, .pressed = TitleButton::Close}, {BarWidth - 28, BarWidth - 1}},
            {{.hovered = TitleButton::Minimise}, {BarWidth - 56, BarWidth - 29}},
            {{.hovered = TitleButton::Minimise, .pressed = TitleButton::Minimise}, {BarWidth - 56, BarWidth - 29}},
            // Pressed, with the pointer gone off the button: it looks as it does unpressed.
            {{.pressed = TitleButton::Close}, {-1, -1}},
            {{.hovered = TitleButton::Minimise, .pressed = TitleButton::Close}, {BarWidth - 56, BarWidth - 29}},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(DifferingColumns(plain, Drawn(scale, c.state), scale), c.columns) << "scale " << scale;
        }
        EXPECT_NE(Drawn(scale, {.hovered = TitleButton::Close}),
                  Drawn(scale, {.hovered = TitleButton::Close, .pressed = TitleButton::Close}));
        // Inactive: no pixel of the bar as the active one has it.
        const auto inactive = Drawn(scale, {.active = false});
        std::size_t same = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            same += plain[i] == inactive[i] ? 1 : 0;
        }
        EXPECT_EQ(same, 0u) << "scale " << scale;
    }
}

// On a bar narrower than both buttons the minimise button goes and the close button stays at
// the right end; what is drawn as a button is what a click there hits, at every width.
TEST(TitleBarButtons, ANarrowBarKeepsTheCloseButtonAndDrawsWhatItHitTests)
{
    const struct {
        int barWidth;
        int buttons;
    } widths[] = {{516, 2}, {100, 2}, {56, 2}, {55, 1}, {40, 1}, {28, 1}, {20, 1}};
    for (const auto& [barWidth, buttons] : widths) {
        EXPECT_EQ(wayland::ButtonCount(barWidth), buttons) << barWidth << " px";
        EXPECT_EQ(ButtonAt(barWidth, barWidth - 1, 10), TitleButton::Close) << barWidth << " px";
        // Hovering each button changes the drawing exactly where it hit-tests, and nowhere else
        // (a button the bar does not have: nowhere).
        for (const TitleButton button : {TitleButton::Close, TitleButton::Minimise}) {
            int first = -1;
            int last = -1;
            for (int x = 0; x < barWidth; ++x) {
                if (ButtonAt(barWidth, x, 10) == button) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            const auto changed = DifferingColumns(Drawn(1, {}, barWidth), Drawn(1, {.hovered = button}, barWidth), 1,
                                                  barWidth);
            EXPECT_EQ(changed, std::make_pair(first, last)) << barWidth << " px, button " << static_cast<int>(button);
        }
    }
}

TEST(TitleBarLook, ShowsTheReferencePixelsActiveInactiveAndHoveredAtScalesOneAndTwo)
{
    for (const TitleBarPixel& pixel : TitleBarReference) {
        const auto drawn = Drawn(pixel.scale, pixel.state);
        const std::size_t at = static_cast<std::size_t>(pixel.y) * BarWidth * pixel.scale + pixel.x;
        EXPECT_EQ(drawn[at], pixel.xrgb) << "scale " << pixel.scale << ", active " << pixel.state.active << ", pixel "
                                         << pixel.x << "," << pixel.y;
    }
}

} // namespace
} // namespace kov::test
