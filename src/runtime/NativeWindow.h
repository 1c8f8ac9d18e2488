#pragma once
// The window on the platform the session runs: Wayland where WAYLAND_DISPLAY is set, X11 where
// DISPLAY is (of the back ends built in), and a clear error where neither is.

#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <memory>

namespace kov {

// Opens (and does not yet show) the window; throws NoDisplay when there is no display to open
// it on, DisplayLost or RuntimeError when the display cannot take it.
std::unique_ptr<PlatformWindow> OpenNativeWindow(const WindowLayout& layout);

} // namespace kov
