#pragma once
// The window KOV on SDL: a fixed-size top-level window whose client area is the visible part
// of the surface Picture1, drawn through the window surface (software, no GL).

#include "Layout.h"
#include "SdlHandles.h"
#include "SdlPicture.h"

#include <memory>

namespace kov {

class SdlWindow {
public:
    // Creates the window hidden, with its edge drawn and the inner area black.
    explicit SdlWindow(const WindowLayout& layout);

    void Show();
    // Shows the picture unscaled at the inner top-left corner and presents it at once.
    void Put(std::shared_ptr<const SdlPicture> picture);
    // Draws everything again (after an expose): the edge and the picture on show.
    void Repaint();

    SDL_Window* Handle() const { return window_.get(); }
    Uint32 SurfaceFormat() const;

private:
    SDL_Surface* Surface() const;
    void DrawEdge(SDL_Surface* surface) const;
    void DrawPicture(SDL_Surface* surface) const;
    SDL_Rect InnerRect() const;

    SurfaceLayout picture1_;
    WindowPtr window_;
    std::shared_ptr<const SdlPicture> shown_;
};

} // namespace kov
