#pragma once
// Where the window's client area is drawn: SDL's window surface on any video driver, or the X
// server itself when the frame pictures already live there.

#include "FormRuntime.h"

#include <SDL.h>

namespace kov {

struct Rgb {
    Uint8 r, g, b;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void Fill(const SDL_Rect& rect, Rgb color) = 0;
    // Draws the picture unscaled with its top-left corner at the area's, cut to the area. The
    // canvas may keep the picture until it is sure the drawing is done.
    virtual void Draw(const PictureRef& picture, const SDL_Rect& area) = 0;
    // Makes what was drawn within the area visible on the screen.
    virtual void Present(const SDL_Rect& area) = 0;
};

} // namespace kov
