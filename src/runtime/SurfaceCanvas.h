#pragma once
// Draws through SDL's window surface, in software: works on every video driver. Pictures are
// SdlPicture surfaces in the window surface's format.

#include "Canvas.h"

namespace kov {

class SurfaceCanvas final : public Canvas {
public:
    explicit SurfaceCanvas(SDL_Window* window);

    // The pixel format pictures must be kept in for a put to be a plain copy.
    Uint32 Format() const;

    void Fill(const SDL_Rect& rect, Rgb color) override;
    void Draw(const PictureRef& picture, const SDL_Rect& area) override;
    void Present(const SDL_Rect& area) override;

private:
    SDL_Surface* Surface() const;

    SDL_Window* window_;
};

} // namespace kov
