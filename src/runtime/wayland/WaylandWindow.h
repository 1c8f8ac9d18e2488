#pragma once
// The window on Wayland: xdg-shell with libdecor's frame, pictures in wl_shm buffers.

#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <memory>

namespace kov {

// Connects to $WAYLAND_DISPLAY and creates the window, not yet shown. Throws NoDisplay when no
// compositor answers there.
std::unique_ptr<PlatformWindow> OpenWaylandWindow(const WindowLayout& layout);

} // namespace kov
