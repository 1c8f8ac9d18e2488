/*
 * Writes 8-bit RGB or RGBA pictures to PNG files through libpng's simplified API. The two public
 * overloads only choose the pixel format and channel count; the shared write function fills a
 * png_image, passes the whole byte buffer in one call and turns a failure into std::runtime_error
 * carrying libpng's message. PngImage frees libpng's state in its destructor, also when that throw
 * leaves the function.
 */
#include "png_writer.h"

#include <stdexcept>
#include <string>

#include <png.h>

namespace kov::framegen {

namespace {

// Frees whatever libpng keeps for the image, on every way out.
class PngImage {
public:
    PngImage(int width, int height, png_uint_32 format)
    {
        image_.version = PNG_IMAGE_VERSION;
        image_.width = static_cast<png_uint_32>(width);
        image_.height = static_cast<png_uint_32>(height);
        image_.format = format;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image& get() { return image_; }

private:
    // Zero-initialised before the constructor sets version, size and format, as the simplified API
    // expects.
    png_image image_{};
};

void write(const std::filesystem::path& path, int width, int height, png_uint_32 format, int channels,
           const std::vector<std::uint8_t>& bytes)
{
    PngImage png(width, height, format);
    // Row stride is width * channels bytes, so the buffer must hold rows packed with no padding;
    // no colour map is passed.
    if (png_image_write_to_file(&png.get(), path.c_str(), 0, bytes.data(), width * channels, nullptr) == 0) {
        throw std::runtime_error("cannot write " + path.string() + ": " + png.get().message);
    }
}

} // namespace

void writePng(const std::filesystem::path& path, const Image& image)
{
    write(path, image.width(), image.height(), PNG_FORMAT_RGB, 3, image.bytes());
}

void writePng(const std::filesystem::path& path, const RgbaImage& image)
{
    write(path, image.width(), image.height(), PNG_FORMAT_RGBA, 4, image.bytes());
}

} // namespace kov::framegen
