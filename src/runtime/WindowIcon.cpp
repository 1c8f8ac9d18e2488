/*
 * Decodes the PNG icon linked into the program, using libpng's simplified reader, into one 32-bit
 * word per pixel. PngImage frees libpng's state on every return path, and any decode failure gives
 * nullopt.
 */
#include "WindowIcon.h"

#include <png.h>

#include <bit>

extern "C" {
extern const unsigned char kov_embedded_icon[];
extern const std::uint32_t kov_embedded_icon_size;
}

namespace kov {

namespace {

// libpng's simplified reader, freed whatever happens.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

} // namespace

std::optional<WindowIconPixels> LoadWindowIcon()
{
    static_assert(std::endian::native == std::endian::little, "B, G, R, A bytes are 0xAARRGGBB words");
    PngImage png;
    if (png_image_begin_read_from_memory(&png.image, kov_embedded_icon, kov_embedded_icon_size) == 0) {
        return std::nullopt;
    }
    png.image.format = PNG_FORMAT_BGRA;
    // The size is known only after begin_read: a 64 by 64 icon, say, needs 4096 words.
    WindowIconPixels icon{static_cast<int>(png.image.width), static_cast<int>(png.image.height), {}};
    icon.argb.resize(static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height));
    // A row stride of 0 tells libpng the rows are packed, each exactly width pixels long.
    if (png_image_finish_read(&png.image, nullptr, icon.argb.data(), 0, nullptr) == 0) {
        return std::nullopt;
    }
    return icon;
}

} // namespace kov
