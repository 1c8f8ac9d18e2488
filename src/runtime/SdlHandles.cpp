#include "SdlHandles.h"

#include "FormRuntime.h"

#include <string>

namespace kov {

SdlVideo::SdlVideo()
{
    // Draw through the window surface in software: on a machine without a GPU, SDL's GL path
    // costs far more start-up time, memory and time per frame.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    // A picture viewer leaves the screen saver alone, as other desktop viewers do.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw RuntimeError(std::string("cannot start the video system: ") + SDL_GetError());
    }
}

SdlVideo::~SdlVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

} // namespace kov
