/*
 * Draws on an X11 window by having the server copy pixmaps. For returns null unless the window is
 * X11, on the pictures' display and with their depth and colour masks. Draw queues copies and
 * holds each picture in unconfirmed_ until WaitForServer's XSync. Present flushes, and syncs on
 * every fourth call.
 */
#include "PixmapCanvas.h"

#include <SDL_syswm.h>

#include <algorithm>

namespace kov {

std::unique_ptr<PixmapCanvas> PixmapCanvas::For(SDL_Window* window, const ServerPicture& sample)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) {
        return nullptr;
    }
    const Visual* visual = attributes.visual;
    const bool samePixels = attributes.depth == ServerPicture::Depth &&
                            ServerPicture::HasDecodedLayout(visual->red_mask, visual->green_mask, visual->blue_mask);
    // Pixmaps exist only on their own server, so the display names must match.
    const bool sameServer = sample.DisplayName() == DisplayString(display);
    if (!samePixels || !sameServer) {
        return nullptr;
    }
    return std::make_unique<PixmapCanvas>(display, info.info.x11.window);
}

PixmapCanvas::PixmapCanvas(Display* display, ::Window window)
    : display_(display), window_(window), gc_(XCreateGC(display, window, 0, nullptr))
{
    // Copies from a pixmap never miss source pixels: no GraphicsExpose or NoExpose events.
    XSetGraphicsExposures(display_, gc_, False);
}

PixmapCanvas::~PixmapCanvas()
{
    // Syncing before freeing the GC lets every queued copy finish and releases the held pictures.
    WaitForServer();
    XFreeGC(display_, gc_);
}

void PixmapCanvas::Fill(const SDL_Rect& rect, Rgb color)
{
    using Pixel = unsigned long;
    // This follows the layout checked in For: colour (255, 128, 0) gives 0xff8000.
    XSetForeground(display_, gc_, (Pixel{color.r} << 16) | (Pixel{color.g} << 8) | Pixel{color.b});
    XFillRectangle(display_, window_, gc_, rect.x, rect.y, static_cast<unsigned>(rect.w),
                   static_cast<unsigned>(rect.h));
}

void PixmapCanvas::Draw(const PictureRef& picture, const SDL_Rect& area)
{
    const auto* ours = dynamic_cast<const ServerPicture*>(picture.get());
    if (ours == nullptr) {
        throw RuntimeError("invalid picture");
    }
    unconfirmed_.push_back(picture);
    // The copy is clipped to both the picture's size and the area.
    const int width = std::min(ours->Width(), area.w);
    const int height = std::min(ours->Height(), area.h);
    XCopyArea(display_, ours->Id(), window_, gc_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
              area.x, area.y);
}

void PixmapCanvas::Present(const SDL_Rect& /*area*/)
{
    // Presents 4, 8, 12, … sync with the server; the others only flush.
    if (++presents_ % PresentsPerWait == 0) {
        WaitForServer();
    } else {
        XFlush(display_);
    }
}

void PixmapCanvas::WaitForServer()
{
    XSync(display_, False);
    unconfirmed_.clear();
}

} // namespace kov
