/*
 * Packed 8-bit RGB and RGBA pictures with bounds-checked pixel access, sRGB transfer conversions
 * and a linear-light box-filter downscale. Every at and set goes through offset, which throws
 * std::out_of_range for a pixel outside the picture. Because of that, paste and label drawing fail
 * with an exception rather than writing past the buffer. shrunk decodes each source byte to linear
 * light, averages by overlap area, then encodes the result back.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kov::framegen {

Image::Image(int width, int height) : width_(width), height_(height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative picture size");
    // Multiplying in size_t keeps large sizes from overflowing int. Every byte starts at zero
    // (black), and a zero width or height gives an empty buffer.
    bytes_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
}

std::size_t Image::offset(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel outside the picture");
    // Row-major, 3 bytes per pixel: pixel (2, 1) in a 10-wide picture starts at (1 * 10 + 2) * 3 =
    // 36.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
}

Rgb Image::at(int x, int y) const
{
    const std::size_t i = offset(x, y);
    return {bytes_[i], bytes_[i + 1], bytes_[i + 2]};
}

void Image::set(int x, int y, Rgb colour)
{
    const std::size_t i = offset(x, y);
    std::copy(colour.begin(), colour.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(i));
}

RgbaImage::RgbaImage(int width, int height) : width_(width), height_(height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative picture size");
    // All-zero bytes make each pixel black with alpha 0, that is, fully transparent.
    bytes_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

std::size_t RgbaImage::offset(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel outside the picture");
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

Rgba RgbaImage::at(int x, int y) const
{
    const std::size_t i = offset(x, y);
    return {bytes_[i], bytes_[i + 1], bytes_[i + 2], bytes_[i + 3]};
}

void RgbaImage::set(int x, int y, Rgba colour)
{
    const std::size_t i = offset(x, y);
    std::copy(colour.begin(), colour.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(i));
}

double srgbToLinear(std::uint8_t v)
{
    const double c = v / 255.0;
    // The sRGB decode: a linear segment near black and a 2.4 power curve above it.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t linearToSrgb(double linear)
{
    const double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    // Clamping before rounding makes values outside 0..1 saturate to 0 or 255 instead of wrapping.
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

Image Image::shrunk(int width, int height) const
{
    if (width <= 0 || height <= 0 || width > width_ || height > height_) {
        throw std::invalid_argument("shrunk size must be positive and no larger than the picture");
    }
    Image out(width, height);
    // Source pixels per output pixel, for example 4.0 when shrinking 640 wide to 160.
    const double sx = static_cast<double>(width_) / width;
    const double sy = static_cast<double>(height_) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Average the source pixels under this one, weighted by overlap,
            // in linear light so edges keep their brightness.
            std::array<double, 3> sum{};
            double area = 0.0;
            const double x0 = x * sx;
            const double x1 = x0 + sx;
            const double y0 = y * sy;
            const double y1 = y0 + sy;
            // Visits the source rows touching [y0, y1). The min with height_ keeps a rounded-up
            // end inside the picture.
            for (int v = static_cast<int>(y0); v < std::min(height_, static_cast<int>(std::ceil(y1))); ++v) {
                // Vertical overlap: with sy = 1.5 and y = 1, the span is [1.5, 3.0), so row 1
                // weighs 0.5 and row 2 weighs 1.0.
                const double wy = std::min(y1, v + 1.0) - std::max(y0, static_cast<double>(v));
                for (int u = static_cast<int>(x0); u < std::min(width_, static_cast<int>(std::ceil(x1))); ++u) {
                    const double w = wy * (std::min(x1, u + 1.0) - std::max(x0, static_cast<double>(u)));
                    const Rgb c = at(u, v);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += w * srgbToLinear(c[k]);
                    area += w;
                }
            }
            Rgb c{};
            for (int k = 0; k < 3; ++k)
                c[k] = linearToSrgb(sum[k] / area);
            out.set(x, y, c);
        }
    }
    return out;
}

// No clipping is done: any part of source that lands outside this picture makes set throw.
void Image::paste(const Image& source, int x, int y)
{
    for (int v = 0; v < source.height(); ++v) {
        for (int u = 0; u < source.width(); ++u)
            set(x + u, y + v, source.at(u, v));
    }
}

} // namespace kov::framegen
