#pragma once
// The window on the platform the session runs: of the back ends built in, the first whose display
// variable is set (Wayland where WAYLAND_DISPLAY is, X11 where DISPLAY is), and a clear error
// where none is.

#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <memory>
#include <span>

namespace kov {

// Opens (and does not yet show) the window; throws NoDisplay when there is no display to open
// it on, DisplayLost or RuntimeError when the display cannot take it.
std::unique_ptr<PlatformWindow> OpenNativeWindow(const WindowLayout& layout);

// Every environment variable that selects a back end, those not built in too: a program that
// starts KOV on a display of its choosing blanks the others.
std::span<const char* const> DisplayVariables();

} // namespace kov
