#pragma once
// The window on X11, through XCB. One connection serves the window on the main thread and the
// picture workers: the pictures are pixmaps in the X server, so that putting one on show is a
// copy inside the server; the keyboard is read through XKB, so that a key types what the
// layout in force gives it. On a desktop that announces a double resolution (Xft.dpi 192) the
// window and its pictures are twice the size, every picture pixel a sharp 2 x 2 block, and
// pointer positions come back in the client area's own pixels.

#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <memory>

namespace kov::x11 {

// Connects to $DISPLAY and creates the window, not yet mapped. Throws NoDisplay when no X
// server answers there, RuntimeError when its screen cannot show the pictures.
std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout);

} // namespace kov::x11
