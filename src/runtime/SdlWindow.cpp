#include "SdlWindow.h"

#include "FormRuntime.h"
#include "WindowIcon.h"

#include <string>

namespace kov {

namespace {

struct Rgb {
    Uint8 r, g, b;
};

// The classic sunken panel: dark lines top and left, light ones right and bottom.
constexpr Rgb OuterShadow{128, 128, 128};
constexpr Rgb InnerShadow{64, 64, 64};
constexpr Rgb OuterLight{255, 255, 255};
constexpr Rgb InnerLight{212, 208, 200};

void Fill(SDL_Surface* surface, int x, int y, int w, int h, Rgb color)
{
    const SDL_Rect rect{x, y, w, h};
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, color.r, color.g, color.b));
}

[[noreturn]] void Fail(const std::string& what)
{
    throw RuntimeError(what + ": " + SDL_GetError());
}

} // namespace

SdlWindow::SdlWindow(const WindowLayout& layout)
    : picture1_(layout.picture1),
      window_(SDL_CreateWindow(std::string(layout.caption).c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, layout.clientWidth, layout.clientHeight,
                               SDL_WINDOW_HIDDEN))
{
    if (!window_) {
        Fail("cannot create the window");
    }
    // Not resizable: SDL tells the window manager min size = max size.
    SDL_SetWindowResizable(window_.get(), SDL_FALSE);
    if (const SurfacePtr icon = LoadWindowIcon()) {
        SDL_SetWindowIcon(window_.get(), icon.get());
    }
    SDL_Surface* surface = Surface();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    DrawEdge(surface);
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

Uint32 SdlWindow::SurfaceFormat() const
{
    return Surface()->format->format;
}

SDL_Surface* SdlWindow::Surface() const
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) {
        Fail("cannot get the window surface");
    }
    return surface;
}

SDL_Rect SdlWindow::InnerRect() const
{
    return {picture1_.left + picture1_.edge, picture1_.top + picture1_.edge, picture1_.InnerWidth(),
            picture1_.InnerHeight()};
}

void SdlWindow::DrawEdge(SDL_Surface* surface) const
{
    const int x = picture1_.left;
    const int y = picture1_.top;
    const int w = picture1_.outerWidth;
    const int h = picture1_.outerHeight;
    // Outer lines, then inner ones; the bottom ones lie below the client area and are clipped.
    Fill(surface, x, y, w - 1, 1, OuterShadow);
    Fill(surface, x, y, 1, h - 1, OuterShadow);
    Fill(surface, x, y + h - 1, w, 1, OuterLight);
    Fill(surface, x + w - 1, y, 1, h, OuterLight);
    Fill(surface, x + 1, y + 1, w - 3, 1, InnerShadow);
    Fill(surface, x + 1, y + 1, 1, h - 3, InnerShadow);
    Fill(surface, x + 1, y + h - 2, w - 2, 1, InnerLight);
    Fill(surface, x + w - 2, y + 1, 1, h - 2, InnerLight);
}

void SdlWindow::DrawPicture(SDL_Surface* surface) const
{
    if (!shown_) {
        return;
    }
    // Clip to the inner area: a picture is never drawn over the edge.
    SDL_Rect inner = InnerRect();
    SDL_SetClipRect(surface, &inner);
    SDL_Rect target = inner;
    const int rc = SDL_BlitSurface(shown_->Surface(), nullptr, surface, &target);
    SDL_SetClipRect(surface, nullptr);
    if (rc != 0) {
        Fail("cannot put the picture on the surface");
    }
}

void SdlWindow::Put(std::shared_ptr<const SdlPicture> picture)
{
    shown_ = std::move(picture);
    SDL_Surface* surface = Surface();
    DrawPicture(surface);
    // Present only what changed: the picture's rectangle within the inner area and the window.
    const SDL_Rect inner = InnerRect();
    const SDL_Rect area{inner.x, inner.y, shown_->Surface()->w, shown_->Surface()->h};
    const SDL_Rect client{0, 0, surface->w, surface->h};
    SDL_Rect visible{};
    SDL_Rect drawn{};
    if (!SDL_IntersectRect(&inner, &client, &visible) || !SDL_IntersectRect(&area, &visible, &drawn)) {
        return;
    }
    if (SDL_UpdateWindowSurfaceRects(window_.get(), &drawn, 1) != 0) {
        Fail("cannot present the picture");
    }
}

void SdlWindow::Repaint()
{
    SDL_Surface* surface = Surface();
    DrawEdge(surface);
    DrawPicture(surface);
    if (SDL_UpdateWindowSurface(window_.get()) != 0) {
        Fail("cannot repaint the window");
    }
}

} // namespace kov
