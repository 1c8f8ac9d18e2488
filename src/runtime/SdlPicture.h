#pragma once
// A decoded frame kept once, in the pixel format of the window surface, so that putting it on
// show is a plain copy.

#include "FormRuntime.h"
#include "JpegDecoder.h"
#include "SdlHandles.h"

#include <optional>
#include <vector>

namespace kov {

class SdlPicture final : public Picture {
public:
    // Takes the decoded pixels; the SDL surface points straight at them, nothing is copied.
    SdlPicture(DecodedImage image, Uint32 pixelFormat);
    // Used when the screen turned out to take another format than the one decoded into.
    explicit SdlPicture(SurfacePtr converted);

    SDL_Surface* Surface() const { return surface_.get(); }

private:
    std::unique_ptr<std::uint8_t[]> pixels_;
    SurfacePtr surface_;
};

// The layout of 32-bit pixels in memory for an SDL pixel format, if TurboJPEG can decode into it.
std::optional<PixelLayout> PixelLayoutOf(Uint32 sdlFormat);

// Keeps the decoded pictures (in decodedFormat) once each, in the screen's format.
std::vector<PictureRef> KeepPictures(std::vector<DecodedImage> images, Uint32 decodedFormat, Uint32 screenFormat);

} // namespace kov
