/*
 * Draws through SDL's window surface, asking SDL for it on every call and throwing with SDL's
 * error text when it cannot be had. Draw takes only SdlPicture pictures and blits them unscaled,
 * clipped to the given area. Present pushes only the part of an area that lies on the surface to
 * the screen.
 */
#include "SurfaceCanvas.h"

#include "SdlPicture.h"

#include <string>

namespace kov {

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    throw RuntimeError(what + ": " + SDL_GetError());
}

} // namespace

SurfaceCanvas::SurfaceCanvas(SDL_Window* window) : window_(window)
{
    // Fetched once here, so a window without a surface fails before any picture is converted to
    // Format().
    Surface();
}

Uint32 SurfaceCanvas::Format() const
{
    return Surface()->format->format;
}

SDL_Surface* SurfaceCanvas::Surface() const
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        Fail("cannot get the window surface");
    }
    return surface;
}

void SurfaceCanvas::Fill(const SDL_Rect& rect, Rgb color)
{
    SDL_Surface* surface = Surface();
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, color.r, color.g, color.b));
}

void SurfaceCanvas::Draw(const PictureRef& picture, const SDL_Rect& area)
{
    // Any other kind of Picture is rejected.
    const auto* ours = dynamic_cast<const SdlPicture*>(picture.get());
    if (ours == nullptr) {
        throw RuntimeError("invalid picture");
    }
    SDL_Surface* surface = Surface();
    SDL_SetClipRect(surface, &area);
    // A copy, because SDL_BlitSurface writes the clipped rectangle back into it.
    SDL_Rect target = area;
    const int rc = SDL_BlitSurface(ours->Surface(), nullptr, surface, &target);
    // The clip is cleared before the result is checked, so later fills are not cut even after a
    // failure.
    SDL_SetClipRect(surface, nullptr);
    if (rc != 0) {
        Fail("cannot put the picture on the surface");
    }
}

void SurfaceCanvas::Present(const SDL_Rect& area)
{
    SDL_Surface* surface = Surface();
    const SDL_Rect client{0, 0, surface->w, surface->h};
    SDL_Rect visible{};
    // Partly visible areas are cut, e.g. {0, 380, 516, 20} on a 516 x 386 surface gives {0, 380,
    // 516, 6}. Areas wholly outside update nothing.
    if (!SDL_IntersectRect(&area, &client, &visible)) {
        return;
    }
    if (SDL_UpdateWindowSurfaceRects(window_, &visible, 1) != 0) {
        Fail("cannot present the window");
    }
}

} // namespace kov
