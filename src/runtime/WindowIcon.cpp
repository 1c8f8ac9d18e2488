#include "WindowIcon.h"

#include <png.h>

#include <cstdint>
#include <memory>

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

SurfacePtr LoadWindowIcon()
{
    PngImage png;
    if (png_image_begin_read_from_memory(&png.image, kov_embedded_icon, kov_embedded_icon_size) == 0) {
        return nullptr;
    }
    png.image.format = PNG_FORMAT_RGBA;
    SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(png.image.width),
                                                   static_cast<int>(png.image.height), 32, SDL_PIXELFORMAT_RGBA32));
    if (!icon || png_image_finish_read(&png.image, nullptr, icon->pixels, icon->pitch, nullptr) == 0) {
        return nullptr;
    }
    return icon;
}

} // namespace kov
