#pragma once
// 8-bit pictures, rows top to bottom, pixels packed: RGB, and RGBA with
// straight (not premultiplied) alpha.

#include <array>
#include <cstdint>
#include <vector>

namespace kov::framegen {

using Rgb = std::array<std::uint8_t, 3>;
using Rgba = std::array<std::uint8_t, 4>;

// Conversions between the sRGB-encoded bytes of a picture and linear light.
double srgbToLinear(std::uint8_t value);
std::uint8_t linearToSrgb(double linear);

class Image {
public:
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb colour);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    // Box-filtered copy at a smaller size, averaged in linear light.
    Image shrunk(int width, int height) const;
    // Copies source into this picture with its top-left corner at (x, y).
    void paste(const Image& source, int x, int y);

private:
    std::size_t offset(int x, int y) const;

    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

// Starts fully transparent.
class RgbaImage {
public:
    RgbaImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba colour);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::size_t offset(int x, int y) const;

    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace kov::framegen
