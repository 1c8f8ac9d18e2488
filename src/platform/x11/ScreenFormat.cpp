/*
 * Describes how the screen's root visual stores pixels and converts colours into that layout. Of
 * finds the root visual among the screen's depths and the pixmap format for the root depth, and
 * accepts only true colour of 15 bits or more with whole-byte pixels. The constructor then builds
 * one 256-entry table per channel, so Pixel and Convert each need only three lookups and an OR per
 * pixel. RowBytes pads rows to the scanline pad, and Convert writes each pixel's bytes in the
 * server's byte order.
 */
#include "ScreenFormat.h"

#include "RuntimeError.h"

#include <bit>
#include <string>

namespace kov::x11 {

namespace {

const xcb_visualtype_t* FindVisual(const xcb_screen_t& screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem != 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

const xcb_format_t* FindPixmapFormat(const xcb_setup_t& setup, std::uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem != 0; xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            return formats.data;
        }
    }
    return nullptr;
}

} // namespace

ScreenFormat ScreenFormat::Of(const xcb_setup_t& setup, const xcb_screen_t& screen)
{
    const xcb_visualtype_t* visual = FindVisual(screen, screen.root_visual);
    const xcb_format_t* format = FindPixmapFormat(setup, screen.root_depth);
    const bool trueColour = visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
    // Whole bytes a pixel, so that a pixel can be written byte by byte.
    const bool bytePixels = format != nullptr && format->bits_per_pixel % 8 == 0 && format->bits_per_pixel <= 32 &&
                            format->scanline_pad % 8 == 0;
    // After this check both format and visual are non-null and the pad is a multiple of 8, which
    // RowBytes relies on.
    if (!trueColour || screen.root_depth < 15 || !bytePixels) {
        throw RuntimeError("the X screen has no true-colour visual (depth " + std::to_string(screen.root_depth) +
                           "); KOV needs 15 bits or more");
    }
    return ScreenFormat(screen.root_depth, format->bits_per_pixel, format->scanline_pad,
                        setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST, visual->red_mask, visual->green_mask,
                        visual->blue_mask);
}

ScreenFormat::ScreenFormat(std::uint8_t depth, int bitsPerPixel, int scanlinePad, bool leastSignificantFirst,
                           std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask)
    : depth_(depth),
      bytesPerPixel_(bitsPerPixel / 8),
      scanlinePad_(scanlinePad),
      leastSignificantFirst_(leastSignificantFirst),
      redMask_(redMask),
      greenMask_(greenMask),
      blueMask_(blueMask),
      red_(TableFor(redMask)),
      green_(TableFor(greenMask)),
      blue_(TableFor(blueMask))
{
}

ScreenFormat::ChannelTable ScreenFormat::TableFor(std::uint32_t mask)
{
    ChannelTable table{};
    // An empty mask leaves every level at 0 and avoids countr_zero(0), which is 32 and too wide to
    // shift by.
    if (mask == 0) {
        return table;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    for (std::uint32_t level = 0; level < table.size(); ++level) {
        // Fewer bits than 8: the level's high bits. More: the level's bits repeated below it,
        // so that 255 stays the channel's full value.
        std::uint32_t value = 0;
        if (bits <= 8) {
            // Mask 0xf800 (5 bits, shift 11): level 255 gives 255 >> 3 = 31, and 31 << 11 =
            // 0xf800.
            value = level >> (8 - bits);
        } else {
            for (int filled = 0; filled < bits; filled += 8) {
                value = (value << 8) | level;
            }
            // For 10 bits, level 255 repeats to 0xffff; shifting right by 16 - 10 = 6 gives 0x3ff,
            // which is full.
            value >>= (bits + 7) / 8 * 8 - bits;
        }
        table[level] = (value << shift) & mask;
    }
    return table;
}

bool ScreenFormat::TakesDecodedPixels() const
{
    // Only when this holds can decoded B, G, R, X bytes be sent unchanged.
    return depth_ == 24 && bytesPerPixel_ == 4 && leastSignificantFirst_ && redMask_ == 0xff0000 &&
           greenMask_ == 0x00ff00 && blueMask_ == 0x0000ff;
}

std::uint32_t ScreenFormat::Pixel(Rgb colour) const
{
    return red_[colour.r] | green_[colour.g] | blue_[colour.b];
}

std::size_t ScreenFormat::RowBytes(int width) const
{
    const auto padBytes = static_cast<std::size_t>(scanlinePad_ / 8);
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel_);
    // Rounds up to the pad: 3 pixels of 3 bytes with a 32-bit pad gives 9 bytes, which round to
    // 12.
    return (bytes + padBytes - 1) / padBytes * padBytes;
}

void ScreenFormat::Convert(const std::uint8_t* bgrx, ImageSize size, std::uint8_t* rows) const
{
    const std::size_t rowBytes = RowBytes(size.width);
    for (int y = 0; y < size.height; ++y) {
        std::uint8_t* out = rows + static_cast<std::size_t>(y) * rowBytes;
        // Input rows are packed, 4 bytes a pixel, so bgrx simply advances by 4 for every pixel.
        for (int x = 0; x < size.width; ++x, bgrx += 4) {
            const std::uint32_t pixel = red_[bgrx[2]] | green_[bgrx[1]] | blue_[bgrx[0]];
            for (int i = 0; i < bytesPerPixel_; ++i) {
                // Pixel 0x00ff8000 at 4 bytes goes out as 00 80 ff 00 when least significant
                // first, and reversed otherwise.
                const int byte = leastSignificantFirst_ ? i : bytesPerPixel_ - 1 - i;
                *out++ = static_cast<std::uint8_t>(pixel >> (8 * byte));
            }
        }
    }
}

} // namespace kov::x11
