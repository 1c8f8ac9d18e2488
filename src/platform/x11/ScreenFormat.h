#pragma once
// How the screen stores a pixel: its true-colour masks, the bits a pixel takes in an image,
// the row padding and the byte order. Turns colours and decoded pictures into that format.

#include "JpegDecoder.h"
#include "WindowLook.h"

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kov::x11 {

class ScreenFormat {
public:
    // The format of the screen's root visual. Throws RuntimeError when that visual is not
    // true colour (a colour-map screen of 8 bits, say): the pictures need 15 bits or more.
    static ScreenFormat Of(const xcb_setup_t& setup, const xcb_screen_t& screen);

    ScreenFormat(std::uint8_t depth, int bitsPerPixel, int scanlinePad, bool leastSignificantFirst,
                 std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);

    std::uint8_t Depth() const { return depth_; }
    // Whether pictures decoded as B, G, R, X bytes are already in this format: 24 bits of
    // colour in 32-bit pixels, red in the high byte, least significant byte first.
    bool TakesDecodedPixels() const;
    // The pixel value of a colour (each channel cut to the bits its mask has).
    std::uint32_t Pixel(Rgb colour) const;
    // Bytes in one image row of the given width, padded as the server wants them.
    std::size_t RowBytes(int width) const;
    // Converts a picture decoded as B, G, R, X bytes (rows packed) into image rows of this
    // format, RowBytes(size.width) apart.
    void Convert(const std::uint8_t* bgrx, ImageSize size, std::uint8_t* rows) const;

private:
    // The values of the 256 levels of one channel, in place within a pixel.
    using ChannelTable = std::array<std::uint32_t, 256>;
    static ChannelTable TableFor(std::uint32_t mask);

    std::uint8_t depth_;
    int bytesPerPixel_;
    int scanlinePad_;
    bool leastSignificantFirst_;
    std::uint32_t redMask_;
    std::uint32_t greenMask_;
    std::uint32_t blueMask_;
    ChannelTable red_;
    ChannelTable green_;
    ChannelTable blue_;
};

} // namespace kov::x11
