/*
 * Finds where a decoded picture lies inside a larger 32-bit image by trying every top-left
 * position, row by row. At each position the sample pixels are compared first, and only a position
 * that passes all of them gets the full comparison in WholeAt. Near compares each byte except the
 * pad byte within the tolerance. Images are read through PixelView, so their rows may be padded,
 * while the picture's own rows are packed at width times four bytes.
 */
#include "PictureSearch.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace kov::bench {

namespace {

constexpr int PixelBytes = 4;

const std::uint8_t* PixelAt(const PixelView& image, int x, int y)
{
    // The casts to size_t come before the multiplications, so y times stride is not computed in
    // int.
    return image.data + static_cast<std::size_t>(y) * image.stride + static_cast<std::size_t>(x) * PixelBytes;
}

} // namespace

PictureSearch::PictureSearch(DecodedImage picture, int padByte, int tolerance)
    : picture_(std::move(picture)), padByte_(padByte), tolerance_(tolerance)
{
    if (picture_.width < 1 || picture_.height < 1 || !picture_.pixels) {
        throw std::invalid_argument("empty picture");
    }
    if (padByte < 0 || padByte >= PixelBytes || tolerance < 0) {
        throw std::invalid_argument("bad pad byte or tolerance");
    }
    // The centres of a 5 x 5 grid of cells, so that no sample sits on the picture's edge.
    std::size_t next = 0;
    for (int row = 0; row < SampleGrid; ++row) {
        for (int column = 0; column < SampleGrid; ++column) {
            // With width 20 and SampleGrid 5, column 0 gives 1*20/10 = 2 and column 4 gives
            // 9*20/10 = 18; (2c+1)/(2*5) stays below 1, so every sample lies inside the picture.
            samples_[next++] = {(2 * column + 1) * picture_.width / (2 * SampleGrid),
                                (2 * row + 1) * picture_.height / (2 * SampleGrid)};
        }
    }
}

std::optional<Offset> PictureSearch::Find(const PixelView& image) const
{
    // The bounds keep the whole picture inside the image; a picture larger than the image tries no
    // position and yields nullopt.
    for (int y = 0; y + picture_.height <= image.height; ++y) {
        for (int x = 0; x + picture_.width <= image.width; ++x) {
            if (SamplesAt(image, {x, y}) && WholeAt(image, {x, y})) {
                return Offset{x, y};
            }
        }
    }
    return std::nullopt;
}

PixelView PictureSearch::Picture() const
{
    return {picture_.pixels.get(), picture_.width, picture_.height,
            static_cast<std::size_t>(picture_.width) * PixelBytes};
}

bool PictureSearch::Near(const std::uint8_t* seen, const std::uint8_t* expected) const
{
    for (int byte = 0; byte < PixelBytes; ++byte) {
        // The bytes are taken as int so the difference can go negative before abs; with tolerance
        // 32, 100 against 132 passes and 100 against 133 fails.
        if (byte != padByte_ && std::abs(int{seen[byte]} - int{expected[byte]}) > tolerance_) {
            return false;
        }
    }
    return true;
}

bool PictureSearch::SamplesAt(const PixelView& image, Offset at) const
{
    const PixelView picture = Picture();
    for (const Offset sample : samples_) {
        if (!Near(PixelAt(image, at.x + sample.x, at.y + sample.y), PixelAt(picture, sample.x, sample.y))) {
            return false;
        }
    }
    return true;
}

bool PictureSearch::WholeAt(const PixelView& image, Offset at) const
{
    const PixelView picture = Picture();
    for (int y = 0; y < picture_.height; ++y) {
        // The row start is recomputed for each row, which skips the image's stride padding past
        // the picture's width.
        const std::uint8_t* seen = PixelAt(image, at.x, at.y + y);
        const std::uint8_t* expected = PixelAt(picture, 0, y);
        for (int x = 0; x < picture_.width; ++x, seen += PixelBytes, expected += PixelBytes) {
            if (!Near(seen, expected)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace kov::bench
