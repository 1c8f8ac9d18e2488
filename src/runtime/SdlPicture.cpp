/*
 * Wraps decoded 32-bit pixel buffers as SDL surfaces without copying them, and keeps each picture
 * once in the screen's format. KeepPictures first wraps every image in the format it was decoded
 * into. Only when the screen takes another format does it convert that surface into a new picture
 * that owns its own pixels, and the first wrapper is then dropped. Blending is switched off on
 * every surface, so a blit is a straight copy. PixelLayoutOf names the byte order that an SDL
 * format stores in memory.
 */
#include "SdlPicture.h"

#include <string>

namespace kov {

// pixels_ is declared before surface_, so the buffer exists when the surface is made over it and
// outlives the surface on destruction. The pitch is four bytes a pixel, e.g. width 516 gives 2064
// bytes a row.
SdlPicture::SdlPicture(DecodedImage image, Uint32 pixelFormat)
    : pixels_(std::move(image.pixels)),
      surface_(SDL_CreateRGBSurfaceWithFormatFrom(pixels_.get(), image.width, image.height, 32,
                                                  image.width * 4, pixelFormat))
{
    if (!surface_) {
        throw RuntimeError(std::string("cannot wrap a picture: ") + SDL_GetError());
    }
    // Without this the X byte would be read as alpha and the picture blended instead of copied.
    SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_NONE);
}

// pixels_ stays empty here: the converted surface holds its own pixels.
SdlPicture::SdlPicture(SurfacePtr converted) : surface_(std::move(converted))
{
    if (!surface_) {
        throw RuntimeError(std::string("cannot convert a picture: ") + SDL_GetError());
    }
    SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_NONE);
}

std::optional<PixelLayout> PixelLayoutOf(Uint32 sdlFormat)
{
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "pixel layouts below assume a little-endian host");
    // SDL packed formats name the bits of a 32-bit value, so on this host ARGB8888 (0xAARRGGBB)
    // lies in memory as B, G, R, A, which is BGRX with the alpha byte ignored.
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888: return PixelLayout::BGRX;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888: return PixelLayout::RGBX;
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_RGBA8888: return PixelLayout::XBGR;
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_BGRA8888: return PixelLayout::XRGB;
    default: return std::nullopt;
    }
}

std::vector<PictureRef> KeepPictures(std::vector<DecodedImage> images, Uint32 decodedFormat, Uint32 screenFormat)
{
    std::vector<PictureRef> pictures;
    for (DecodedImage& image : images) {
        auto picture = std::make_shared<const SdlPicture>(std::move(image), decodedFormat);
        if (screenFormat != decodedFormat) {
            // A failed conversion gives a null surface, which the constructor turns into a
            // RuntimeError.
            picture = std::make_shared<const SdlPicture>(
                SurfacePtr(SDL_ConvertSurfaceFormat(picture->Surface(), screenFormat, 0)));
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace kov
