#pragma once
// Draws on an X11 window straight through the X server: a put copies a ServerPicture's pixmap
// onto the window inside the server, so no pixels cross the connection.

#include "Canvas.h"
#include "ServerPictures.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace kov {

class PixmapCanvas final : public Canvas {
public:
    // A canvas for the window, or none when it is not an X11 window on the pictures' server with
    // their depth and pixel layout.
    static std::unique_ptr<PixmapCanvas> For(SDL_Window* window, const ServerPicture& sample);

    PixmapCanvas(Display* display, ::Window window);
    ~PixmapCanvas() override;
    PixmapCanvas(const PixmapCanvas&) = delete;
    PixmapCanvas& operator=(const PixmapCanvas&) = delete;

    void Fill(const SDL_Rect& rect, Rgb color) override;
    void Draw(const PictureRef& picture, const SDL_Rect& area) override;
    void Present(const SDL_Rect& area) override;

private:
    // The server copies a frame in well under a tenth of a millisecond, but a loop that never
    // waited would queue thousands of copies ahead of the screen. Waiting for the server at
    // every fourth present keeps the screen at most that many frames behind, and pays the
    // round trip once in four.
    static constexpr unsigned PresentsPerWait = 4;

    // Waits until the server has made every copy asked for so far.
    void WaitForServer();

    Display* display_; // SDL's connection: SDL owns it
    ::Window window_;
    GC gc_;
    unsigned presents_ = 0;
    // The pictures drawn since the server last caught up: a pixmap freed while a copy from it is
    // still queued would make the server report an error, which ends an Xlib program.
    std::vector<PictureRef> unconfirmed_;
};

} // namespace kov
