#pragma once
// The window KOV on SDL: a fixed-size top-level window whose client area is the visible part
// of the surface Picture1, drawn on a Canvas (software, no GL).

#include "Canvas.h"
#include "Layout.h"
#include "SdlHandles.h"

#include <memory>

namespace kov {

class SdlWindow {
public:
    // Creates the window hidden; nothing is drawn until it has a canvas.
    explicit SdlWindow(const WindowLayout& layout);

    // Draws from now on through the canvas, starting with the edge and a black inner area.
    void UseCanvas(std::unique_ptr<Canvas> canvas);

    void Show();
    // Shows the picture unscaled at the inner top-left corner and presents it at once.
    void Put(PictureRef picture);
    // Draws everything again (after an expose): the edge and the picture on show.
    void Repaint();

    SDL_Window* Handle() const { return window_.get(); }

private:
    Canvas& Drawing() const;
    void DrawEdge() const;
    void DrawPicture() const;
    SDL_Rect InnerRect() const;
    SDL_Rect ClientRect() const;

    SurfaceLayout picture1_;
    int clientWidth_;
    int clientHeight_;
    WindowPtr window_;
    std::unique_ptr<Canvas> canvas_;
    PictureRef shown_;
};

} // namespace kov
