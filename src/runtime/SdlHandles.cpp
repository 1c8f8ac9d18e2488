#include "SdlHandles.h"

#include "FormRuntime.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace kov {

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool WaylandSession()
{
    return IsSet("WAYLAND_DISPLAY");
}

} // namespace

bool X11WindowExpected()
{
    // SDL_VIDEODRIVER, even empty, decides over the program's own preference; empty or unset,
    // SDL tries X11 first.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool x11First = chosen != nullptr ? *chosen == '\0' || std::string_view(chosen) == "x11" : !WaylandSession();
    return x11First && IsSet("DISPLAY");
}

SdlVideo::SdlVideo()
{
    // In a Wayland session the window is Wayland's own, so that the program draws every pixel
    // itself at the output's scale instead of the compositor stretching (blurring) it; X11 is
    // the fallback. SDL on its own would pick X11 first.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && WaylandSession()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
    }
    // Where SDL stretches the window's pixels to a scaled output, each becomes a sharp block.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
    // A picture viewer leaves the screen saver alone, as other desktop viewers do.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw RuntimeError(std::string("cannot start the video system: ") + SDL_GetError());
    }
    // On X11 the window surface is drawn in software (XShm): on a machine without a GPU, SDL's
    // GL path costs far more start-up time, memory and time per frame. Wayland has no software
    // path in SDL: there the surface goes through SDL's renderer (the GPU where there is one).
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
}

SdlVideo::~SdlVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

} // namespace kov
