#pragma once
// Nearest-neighbour enlargement of pixels of four bytes, rows packed: every pixel becomes a block
// of scale x scale pixels. Pixels are copied as bytes, so any memory holds them, whatever type it
// was written as.

#include "JpegDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kov {

constexpr std::size_t UpscalePixelBytes = 4;

// One row of `width` pixels with each pixel repeated `scale` times: width * scale pixels to `to`.
inline void UpscaleRow(const std::uint8_t* from, int width, int scale, std::uint8_t* to)
{
    for (int x = 0; x < width; ++x, from += UpscalePixelBytes) {
        for (int copy = 0; copy < scale; ++copy, to += UpscalePixelBytes) {
            std::memcpy(to, from, UpscalePixelBytes);
        }
    }
}

// The image of the given size with every pixel as a scale x scale block, into `to`, which holds
// size.width * scale x size.height * scale pixels.
inline void Upscale(const std::uint8_t* from, ImageSize size, int scale, std::uint8_t* to)
{
    const std::size_t fromRowBytes = static_cast<std::size_t>(size.width) * UpscalePixelBytes;
    const std::size_t toRowBytes = fromRowBytes * static_cast<std::size_t>(scale);
    for (int y = 0; y < size.height; ++y, from += fromRowBytes) {
        UpscaleRow(from, size.width, scale, to);
        // The row widened once, then copied for the rest of its block.
        for (int copy = 1; copy < scale; ++copy) {
            std::memcpy(to + toRowBytes, to, toRowBytes);
            to += toRowBytes;
        }
        to += toRowBytes;
    }
}

} // namespace kov
