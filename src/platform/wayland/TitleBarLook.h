#pragma once
// The look of the title bar that the window draws itself where the compositor leaves that to it:
// a plain bar the window's width, the caption on the left, a minimise and a close button on the
// right (the close button alone on a bar too narrow for both). The caption comes from coverage masks drawn at build
// time (tools/captionmasks) for each output scale, so that no font library is loaded at run time. The same drawing
// makes the reference the tests compare the compositor's output with.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kov::wayland {

// Sizes in the window's logical pixels.
inline constexpr int TitleBarHeight = 24;
inline constexpr int CaptionLeft = 8;
inline constexpr int CaptionPixelSize = 12; // the font's size, for the masks
inline constexpr int TitleButtonWidth = 28;
inline constexpr int TitleButtonCount = 2;
// Room kept free between the caption and the buttons.
inline constexpr int CaptionGap = 4;

enum class TitleButton { None, Minimise, Close };

// How many buttons a bar of the given width has: both where they fit, else the close button
// alone, so that it stays within reach however narrow the window is.
constexpr int ButtonCount(int barWidth)
{
    return barWidth >= TitleButtonCount * TitleButtonWidth ? TitleButtonCount : 1;
}

// How wide the caption may be on a bar of the given width.
constexpr int CaptionRoom(int barWidth)
{
    return barWidth - CaptionLeft - ButtonCount(barWidth) * TitleButtonWidth - CaptionGap;
}

// The columns a button takes on a bar of the given width, [left, right) in logical pixels, the
// close button outermost and cut at the bar's left end; none for a button the bar does not have.
// Both the drawing and the hit-testing take the buttons from here.
struct ButtonColumns {
    int left;
    int right;
};
std::optional<ButtonColumns> ColumnsOf(int barWidth, TitleButton button);

// What changes the bar's look. A pressed button looks pressed only while the pointer is over it.
struct TitleBarState {
    bool active = true;
    TitleButton hovered = TitleButton::None;
    TitleButton pressed = TitleButton::None;
    bool operator==(const TitleBarState&) const = default;
};

// The caption's coverage, one byte a pixel (0 clear, 255 covered), rows packed, drawn for a scale:
// its height is the bar's at that scale.
struct CaptionMask {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> coverage;
};

// The mask built into the program for the caption at the scale (1 to 4), or none where the
// program's masks were made for another caption or the scale has none.
std::optional<CaptionMask> EmbeddedCaptionMask(std::string_view caption, int scale);

// The button under a point of a bar of the given width (logical pixels, from its top-left).
TitleButton ButtonAt(int barWidth, int x, int y);

// Draws the bar, barWidth x TitleBarHeight logical pixels at the scale, as XRGB words into
// `pixels`, rows packed (barWidth * scale words a row). Without a mask, no caption is drawn.
void DrawTitleBar(std::span<std::uint32_t> pixels, int barWidth, int scale, const TitleBarState& state,
                  const std::optional<CaptionMask>& caption);

} // namespace kov::wayland
