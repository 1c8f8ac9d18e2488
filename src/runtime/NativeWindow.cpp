#include "NativeWindow.h"

#include "WaylandWindow.h"
#include "X11Window.h"

#include <cstdlib>

namespace kov {

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

std::unique_ptr<PlatformWindow> OpenNativeWindow(const WindowLayout& layout)
{
    if (IsSet("WAYLAND_DISPLAY")) {
        return OpenWaylandWindow(layout);
    }
    if (IsSet("DISPLAY")) {
        return OpenX11Window(layout);
    }
    throw NoDisplay("no display: neither WAYLAND_DISPLAY nor DISPLAY is set");
}

} // namespace kov
