// On sway with `border csd` (the program draws its own title bar) two windows tiled side by side,
// each tile narrower than the window's 516 pixels: each window's own title bar lies within its
// tile, as wide as the tile, with the close button at the tile's right end, and a click on that
// button ends that window's program with status 0 and leaves the other one running.

#include "AppId.h"
#include "FrameMatcher.h"
#include "Layout.h"
#include "TitleBarLook.h"
#include "WaylandSession.h"
#include "WindowLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace kov::test {
namespace {

using wayland::TitleBarHeight;

// The border sway keeps around a tile (the session's configuration).
constexpr int SwayBorder = 2;

// How many pixels of the output in the columns [from, to), in the TitleBarHeight rows that end
// at `bottom`, differ from the program's own bar that wide, active or not (the fewer).
int BarMismatches(const Screenshot& shot, int from, int to, int bottom)
{
    const int width = to - from;
    int fewest = width * TitleBarHeight;
    for (const bool active : {true, false}) {
        std::vector<std::uint32_t> reference(static_cast<std::size_t>(width) * TitleBarHeight);
        wayland::DrawTitleBar(reference, width, 1, {.active = active},
                              wayland::EmbeddedCaptionMask(KovLayout.caption, 1));
        int mismatches = 0;
        for (int y = 0; y < TitleBarHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                const int outputY = bottom - TitleBarHeight + y;
                const bool inside = outputY >= 0 && outputY < shot.height;
                const Rgb expected = ColourOfXrgb(reference[static_cast<std::size_t>(y) * width + x]);
                mismatches += inside && shot.At(from + x, outputY) == expected ? 0 : 1;
            }
        }
        fewest = std::min(fewest, mismatches);
    }
    return fewest;
}

TEST(WaylandNarrowTile, EachOwnTitleBarLiesWithinItsTileAndItsCloseButtonEndsThatProgram)
{
    std::unique_ptr<WaylandSession> wayland;
    try {
        wayland = std::make_unique<WaylandSession>(Compositor::Sway, 1);
    } catch (const CompositorUnavailable& reason) {
        GTEST_SKIP() << reason.what();
    }
    const std::string window = "[app_id=" + std::string(AppId) + "] ";
    ASSERT_TRUE(wayland->SwayCommand("for_window " + window + "floating disable"));
    ASSERT_TRUE(wayland->SwayCommand("for_window " + window + "border csd"));
    const std::array programs{wayland->Start({KOV_BINARY}), wayland->Start({KOV_BINARY})};
    // The pointer off both tiles' bars: its image would cover them.
    ASSERT_TRUE(wayland->PointAt(wayland->OutputWidth() / 4, wayland->OutputHeight() - 1));

    // Until each half of the output shows a picture cut equally on both sides, and above it a bar
    // of the program's own that spans the tile exactly: the tile is the window geometry, centred
    // on the client area.
    const int half = wayland->OutputWidth() / 2;
    const FrameMatcher matcher;
    std::array<int, 2> barBottom{-1, -1};
    std::array<std::string, 2> seen{"no picture", "no picture"};
    const bool barsInTheirTiles = WaitUntil(
        [&] {
            const auto shot = wayland->CaptureOutput();
            int right = 0;
            for (int tile = 0; tile < 2 && shot; ++tile) {
                const int from = tile * half + SwayBorder;
                const int to = (tile + 1) * half - SwayBorder;
                const auto placed = matcher.LocateBetween(*shot, from, to);
                if (!placed) {
                    seen[tile] = "no picture";
                    continue;
                }
                // The client area starts two pixels left of and above the picture.
                const int clientLeft = placed->left - 2;
                const int cutLeft = from - clientLeft;
                const int cutRight = clientLeft + KovLayout.clientWidth - to;
                // The bar tops the tile, which is taller than the window: somewhere above the
                // client area, whose rows are centred in the rest.
                int mismatches = (to - from) * TitleBarHeight;
                for (int bottom = TitleBarHeight; bottom <= placed->top - 2 && mismatches > 0; ++bottom) {
                    mismatches = BarMismatches(*shot, from, to, bottom);
                    barBottom[tile] = bottom;
                }
                seen[tile] = std::to_string(cutLeft) + " client columns cut on the left, " + std::to_string(cutRight) +
                             " on the right; " + std::to_string(mismatches) + " pixels of the bar unlike the program's";
                right += cutLeft > 0 && std::abs(cutLeft - cutRight) <= 1 && mismatches == 0 ? 1 : 0;
            }
            return right == 2;
        },
        20s, 100ms);
    ASSERT_TRUE(barsInTheirTiles) << "left tile: " << seen[0] << "\nright tile: " << seen[1]
                                  << "\nthe compositor logged:\n"
                                  << wayland->Log();

    // The close button at each tile's right end ends the program in that tile, and that one only.
    for (int tile = 0; tile < 2; ++tile) {
        const int x = (tile + 1) * half - SwayBorder - wayland::TitleButtonWidth / 2;
        const int y = barBottom[tile] - TitleBarHeight / 2;
        ASSERT_TRUE(wayland->EnterAt(x, y));
        ASSERT_TRUE(wayland->Xdotool({"click", "1"}));
        int ended = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                ended = 0;
                for (const auto& program : programs) {
                    ended += program->Running() ? 0 : 1;
                }
                return ended > tile;
            },
            10s, 20ms))
            << "the close button of tile " << tile << " ended no program";
        EXPECT_EQ(ended, tile + 1) << "the close button of tile " << tile << " ended more than its program";
    }
    for (const auto& program : programs) {
        EXPECT_EQ(program->WaitFor(10s), std::optional<int>(0));
    }
}

} // namespace
} // namespace kov::test
