#pragma once
// The window on Wayland: xdg-shell with a title bar of its own where the compositor draws none,
// pictures in wl_shm buffers.

#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <memory>

namespace kov::wayland {

// Connects to $WAYLAND_DISPLAY and creates the window, not yet shown. Throws NoDisplay when no
// compositor answers there.
std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout);

} // namespace kov::wayland
