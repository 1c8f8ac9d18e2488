#pragma once
// Finds a decoded picture anywhere inside a larger 32-bit image, such as a window read back from
// the screen, allowing a small difference per colour channel.

#include "JpegDecoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kov::bench {

// 32-bit pixels, rows `stride` bytes apart (an XImage's rows may be padded).
struct PixelView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

struct Offset {
    int x = 0;
    int y = 0;
    bool operator==(const Offset&) const = default;
};

class PictureSearch {
public:
    // picture: the expected pixels, in the byte order of the images searched later; the byte
    // padByte (0 to 3) of each pixel is padding and never compared. tolerance: the largest
    // difference allowed in one colour channel.
    PictureSearch(DecodedImage picture, int padByte, int tolerance);

    // The top-left corner of the first position (row by row) at which the whole picture is in
    // the image, or nullopt if it is nowhere in full.
    std::optional<Offset> Find(const PixelView& image) const;

private:
    // A few pixels spread over the picture, compared first at every position: a position
    // that cannot hold the picture is nearly always turned down by one of them.
    static constexpr int SampleGrid = 5;

    PixelView Picture() const;
    bool Near(const std::uint8_t* seen, const std::uint8_t* expected) const;
    bool SamplesAt(const PixelView& image, Offset at) const;
    bool WholeAt(const PixelView& image, Offset at) const;

    DecodedImage picture_;
    int padByte_;
    int tolerance_;
    std::array<Offset, SampleGrid * SampleGrid> samples_;
};

} // namespace kov::bench
