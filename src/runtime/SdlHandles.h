#pragma once
// Owning handles for SDL objects.

#include <SDL.h>

#include <memory>

namespace kov {

struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Whether SDL is going to open an X11 window: known before SDL starts, from the environment.
bool X11WindowExpected();

// SDL's video subsystem, set up as this program draws (Wayland first in a Wayland session,
// software through the window surface on X11) and initialised for the lifetime of this object.
class SdlVideo {
public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

} // namespace kov
