/*
 * Paints the surface's edge lines through the caller's fill, clipped to the client area and then
 * scaled to window pixels.
 */
#include "WindowLook.h"

namespace kov {

void PaintEdge(const SurfaceLayout& surface, int clientWidth, int clientHeight, int scale,
               const std::function<void(Rect, Rgb)>& fill)
{
    for (const ColouredRect& line : EdgeLines(surface)) {
        const Rect r = ClipToClient(line.rect, clientWidth, clientHeight);
        // A line wholly outside the client clips to an empty rectangle and is skipped.
        if (r.width > 0 && r.height > 0) {
            // At scale 2, client rectangle (1,1,3,4) becomes (2,2,6,8).
            fill({r.x * scale, r.y * scale, r.width * scale, r.height * scale}, line.colour);
        }
    }
}

} // namespace kov
