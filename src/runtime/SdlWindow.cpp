#include "SdlWindow.h"

#include "FormRuntime.h"
#include "WindowIcon.h"

#include <string>

namespace kov {

namespace {

// The classic sunken panel: dark lines top and left, light ones right and bottom.
constexpr Rgb OuterShadow{128, 128, 128};
constexpr Rgb InnerShadow{64, 64, 64};
constexpr Rgb OuterLight{255, 255, 255};
constexpr Rgb InnerLight{212, 208, 200};
constexpr Rgb Black{0, 0, 0};

} // namespace

SdlWindow::SdlWindow(const WindowLayout& layout)
    : picture1_(layout.picture1),
      clientWidth_(layout.clientWidth),
      clientHeight_(layout.clientHeight),
      window_(SDL_CreateWindow(std::string(layout.caption).c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, layout.clientWidth, layout.clientHeight,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI))
{
    if (!window_) {
        throw RuntimeError(std::string("cannot create the window: ") + SDL_GetError());
    }
    // Made high-DPI aware above: on a scaled Wayland output the window gets pixels at the
    // output's scale and SDL stretches the surface (still 516 x 386, as are pointer positions)
    // onto them in sharp blocks; otherwise the compositor would stretch the picture and blur it.
    // Not resizable: SDL tells the window manager min size = max size.
    SDL_SetWindowResizable(window_.get(), SDL_FALSE);
    if (const SurfacePtr icon = LoadWindowIcon()) {
        SDL_SetWindowIcon(window_.get(), icon.get());
    }
}

void SdlWindow::UseCanvas(std::unique_ptr<Canvas> canvas)
{
    canvas_ = std::move(canvas);
    canvas_->Fill(ClientRect(), Black);
    DrawEdge();
}

Canvas& SdlWindow::Drawing() const
{
    if (!canvas_) {
        throw RuntimeError("the window has nothing to draw on");
    }
    return *canvas_;
}

void SdlWindow::Show()
{
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    // Take the keyboard at once, so that keys typed before any click reach the picture: some
    // window managers do not give a new window the focus on their own.
    SDL_SetWindowInputFocus(window_.get());
    Repaint();
}

SDL_Rect SdlWindow::InnerRect() const
{
    return {picture1_.left + picture1_.edge, picture1_.top + picture1_.edge, picture1_.InnerWidth(),
            picture1_.InnerHeight()};
}

SDL_Rect SdlWindow::ClientRect() const
{
    return {0, 0, clientWidth_, clientHeight_};
}

void SdlWindow::DrawEdge() const
{
    Canvas& canvas = Drawing();
    const int x = picture1_.left;
    const int y = picture1_.top;
    const int w = picture1_.outerWidth;
    const int h = picture1_.outerHeight;
    // Outer lines, then inner ones; the bottom ones lie below the client area and are clipped.
    canvas.Fill({x, y, w - 1, 1}, OuterShadow);
    canvas.Fill({x, y, 1, h - 1}, OuterShadow);
    canvas.Fill({x, y + h - 1, w, 1}, OuterLight);
    canvas.Fill({x + w - 1, y, 1, h}, OuterLight);
    canvas.Fill({x + 1, y + 1, w - 3, 1}, InnerShadow);
    canvas.Fill({x + 1, y + 1, 1, h - 3}, InnerShadow);
    canvas.Fill({x + 1, y + h - 2, w - 2, 1}, InnerLight);
    canvas.Fill({x + w - 2, y + 1, 1, h - 2}, InnerLight);
}

void SdlWindow::DrawPicture() const
{
    if (shown_) {
        // Cut to the inner area: a picture is never drawn over the edge.
        Drawing().Draw(shown_, InnerRect());
    }
}

void SdlWindow::Put(PictureRef picture)
{
    shown_ = std::move(picture);
    DrawPicture();
    Drawing().Present(InnerRect());
}

void SdlWindow::Repaint()
{
    DrawEdge();
    DrawPicture();
    Drawing().Present(ClientRect());
}

} // namespace kov
