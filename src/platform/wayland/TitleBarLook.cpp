/*
 * Draws a client-side title bar into a pixel span: the ground colour, a caption mask blended in,
 * and minimise and close buttons at the right edge with hover and press colours. Caption masks
 * come from embedded data read through MaskReader, and the one used is chosen by caption text and
 * scale. ColumnsOf places the buttons in logical pixels, and both ButtonAt's hit test and
 * DrawTitleBar use it, so what is drawn and what is clicked line up. Drawing works in physical
 * pixels, which are logical sizes times the scale.
 */
#include "TitleBarLook.h"

#include "WindowLook.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
extern const std::uint8_t kov_embedded_caption[];
extern const std::uint32_t kov_embedded_caption_bytes;
}

namespace kov::wayland {

namespace {

struct BarColours {
    Rgb ground;
    Rgb text;
};
// Active greys; inactive ones with a touch of blue, so that no pixel of the two looks is alike
// (every mix of the inactive colours has more blue than red).
constexpr BarColours Active{{36, 36, 36}, {235, 235, 235}};
constexpr BarColours Inactive{{64, 64, 72}, {160, 160, 168}};
constexpr Rgb MinimiseHovered{88, 88, 88};
constexpr Rgb MinimisePressed{120, 120, 120};
constexpr Rgb CloseHovered{196, 43, 28};
constexpr Rgb ClosePressed{150, 28, 18};
// White symbol on the close button's red ground while it is hovered or pressed.
constexpr Rgb CloseSymbolLit{255, 255, 255};
// The buttons' symbols: a square of this side, centred in the button.
constexpr int SymbolSide = 10;

// The ground colour mixed with the text colour by a coverage, rounded to the nearest.
std::uint32_t Blend(Rgb ground, Rgb text, std::uint8_t coverage)
{
    const auto mix = [coverage](int from, int to) {
        // Rounds to the nearest by adding 127 in the direction of the change before dividing by
        // 255. Example: from 36 to 235 at coverage 128 gives (199 * 128 + 127) / 255 = 100, so
        // 136.
        return static_cast<std::uint32_t>(from + ((to - from) * coverage + (to >= from ? 127 : -127)) / 255);
    };
    // Packs R, G and B into bits 16 to 23, 8 to 15 and 0 to 7, leaving the top byte zero.
    return (mix(ground.r, text.r) << 16) | (mix(ground.g, text.g) << 8) | mix(ground.b, text.b);
}

// A reader of the embedded masks' words and byte runs, each padded to four bytes.
class MaskReader {
public:
    MaskReader() : data_(kov_embedded_caption, kov_embedded_caption_bytes) {}

    // Reads four bytes in the machine's byte order; gives nullopt when fewer remain, and leaves
    // the data as it was.
    std::optional<std::uint32_t> Word()
    {
        std::uint32_t word = 0;
        if (data_.size() < sizeof word) {
            return std::nullopt;
        }
        std::memcpy(&word, data_.data(), sizeof word);
        data_ = data_.subspan(sizeof word);
        return word;
    }
    std::optional<std::span<const std::uint8_t>> Bytes(std::size_t size)
    {
        // Rounds up to a multiple of four: 5 bytes consume 8 from the data, but only 5 are
        // returned.
        const std::size_t padded = (size + 3) / 4 * 4;
        if (data_.size() < padded) {
            return std::nullopt;
        }
        const auto bytes = data_.first(size);
        data_ = data_.subspan(padded);
        return bytes;
    }

private:
    std::span<const std::uint8_t> data_;
};

struct ButtonLook {
    Rgb ground;
    Rgb symbol;
};

ButtonLook LookOf(TitleButton button, const TitleBarState& state, const BarColours& bar)
{
    const bool hovered = state.hovered == button;
    // A press shows only while the pointer is still over the same button, so dragging off a
    // pressed button shows it unpressed.
    const bool pressed = state.pressed == button && hovered;
    if (button == TitleButton::Close && (pressed || hovered)) {
        return {pressed ? ClosePressed : CloseHovered, CloseSymbolLit};
    }
    if (pressed || hovered) {
        return {pressed ? MinimisePressed : MinimiseHovered, bar.text};
    }
    return {bar.ground, bar.text};
}

// Whether a pixel of a symbol's square (side pixels a side at the scale) is drawn.
bool SymbolCovers(TitleButton button, int x, int y, int side, int scale)
{
    if (button == TitleButton::Minimise) {
        // Minimise is a horizontal bar one logical pixel thick, one logical pixel above the
        // square's bottom. Example: side 20 at scale 2 covers rows 16 and 17.
        return y >= side - 2 * scale && y < side - scale;
    }
    // Close: the two diagonals, a logical pixel thick.
    return std::abs(x - y) < scale || std::abs(x + y - (side - 1)) < scale;
}

} // namespace

std::optional<CaptionMask> EmbeddedCaptionMask(std::string_view caption, int scale)
{
    MaskReader reader;
    const auto length = reader.Word();
    const auto text = length ? reader.Bytes(*length) : std::nullopt;
    // The embedded masks belong to one caption text; any other caption gets nullopt, for which
    // DrawTitleBar draws no text.
    if (!text || std::string_view(reinterpret_cast<const char*>(text->data()), text->size()) != caption) {
        return std::nullopt;
    }
    // Walks the records of scale, width, height and coverage bytes in order and returns the first
    // whose scale matches; a truncated record ends the search with nullopt.
    while (const auto maskScale = reader.Word()) {
        const auto width = reader.Word();
        const auto height = reader.Word();
        if (!width || !height) {
            return std::nullopt;
        }
        // Widened to size_t before multiplying, so the product is not computed in 32 bits.
        const auto coverage = reader.Bytes(std::size_t{*width} * *height);
        if (!coverage) {
            return std::nullopt;
        }
        if (static_cast<int>(*maskScale) == scale) {
            // The span points into the embedded data, which has static storage, so the mask stays
            // valid for the whole run.
            return CaptionMask{static_cast<int>(*width), static_cast<int>(*height), *coverage};
        }
    }
    return std::nullopt;
}

std::optional<ButtonColumns> ColumnsOf(int barWidth, TitleButton button)
{
    // Close is first from the right and Minimise second; None has no column.
    const int fromRight = button == TitleButton::Close ? 1 : button == TitleButton::Minimise ? 2 : 0;
    // A button beyond ButtonCount(barWidth) from the right gets no column.
    if (fromRight == 0 || fromRight > ButtonCount(barWidth) || barWidth <= 0) {
        return std::nullopt;
    }
    const int right = barWidth - (fromRight - 1) * TitleButtonWidth;
    // Minimise on a bar of width W spans W - 2 * TitleButtonWidth to W - TitleButtonWidth. The
    // left edge is clamped at 0, so a bar narrower than that still gets a column, cut at the bar's
    // edge.
    return ButtonColumns{std::max(0, right - TitleButtonWidth), right};
}

TitleButton ButtonAt(int barWidth, int x, int y)
{
    if (y < 0 || y >= TitleBarHeight) {
        return TitleButton::None;
    }
    for (const TitleButton button : {TitleButton::Close, TitleButton::Minimise}) {
        const auto columns = ColumnsOf(barWidth, button);
        if (columns && x >= columns->left && x < columns->right) {
            return button;
        }
    }
    return TitleButton::None;
}

void DrawTitleBar(std::span<std::uint32_t> pixels, int barWidth, int scale, const TitleBarState& state,
                  const std::optional<CaptionMask>& caption)
{
    const int width = barWidth * scale;
    const int height = TitleBarHeight * scale;
    const BarColours& colours = state.active ? Active : Inactive;
    std::fill(pixels.begin(), pixels.end(), Xrgb(colours.ground));
    // pixels holds the bar row by row; row(y) is the y-th run of width pixels.
    const auto row = [&](int y) { return pixels.subspan(static_cast<std::size_t>(y) * width, width); };

    // A mask of another height, made for another scale, is skipped, and the bar shows no caption.
    if (caption && caption->height == height) {
        const int left = CaptionLeft * scale;
        // Cut to the caption's room and to the bar's right edge, and kept at 0 or more when the
        // bar is narrower than the caption's left offset.
        const int shown = std::clamp(std::min(caption->width, CaptionRoom(barWidth) * scale), 0, width - left);
        for (int y = 0; y < height; ++y) {
            const auto line = row(y);
            const std::uint8_t* coverage = caption->coverage.data() + static_cast<std::size_t>(y) * caption->width;
            for (int x = 0; x < shown; ++x) {
                // Zero coverage keeps the ground already filled, so only the glyph's pixels are
                // written.
                if (coverage[x] != 0) {
                    line[left + x] = Blend(colours.ground, colours.text, coverage[x]);
                }
            }
        }
    }

    const int buttonWidth = TitleButtonWidth * scale;
    const int side = SymbolSide * scale;
    for (const TitleButton button : {TitleButton::Minimise, TitleButton::Close}) {
        const auto columns = ColumnsOf(barWidth, button);
        if (!columns) {
            continue;
        }
        // The symbol keeps its place in the whole button, also where the bar cuts the button.
        const int buttonRight = columns->right * scale;
        // buttonLeft can lie left of columns->left * scale when the column was clamped at 0; the
        // loop starts at the column, so only the visible part is painted.
        const int buttonLeft = buttonRight - buttonWidth;
        const ButtonLook look = LookOf(button, state, colours);
        // Integer halving centres the symbol; when the difference is odd, the extra pixel falls to
        // the right and the bottom.
        const int symbolLeft = buttonLeft + (buttonWidth - side) / 2;
        const int symbolTop = (height - side) / 2;
        for (int y = 0; y < height; ++y) {
            const auto line = row(y);
            for (int x = columns->left * scale; x < buttonRight; ++x) {
                const int sx = x - symbolLeft;
                const int sy = y - symbolTop;
                const bool symbol = sx >= 0 && sx < side && sy >= 0 && sy < side &&
                                    SymbolCovers(button, sx, sy, side, scale);
                // Every pixel of the column is written, so the button's ground replaces the bar's
                // ground and any caption pixels beneath it.
                line[x] = Xrgb(symbol ? look.symbol : look.ground);
            }
        }
    }
}

} // namespace kov::wayland
