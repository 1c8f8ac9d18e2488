#include "NativeWindow.h"

#include "WaylandWindow.h"
#include "X11Window.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace kov {

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether the process has no file descriptor left: then no connection can be made, to a
// display that is there all the same.
bool OutOfDescriptors()
{
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        close(probe);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
}

std::unique_ptr<PlatformWindow> OpenOnTheDisplaySet(const WindowLayout& layout)
{
    if (IsSet("WAYLAND_DISPLAY")) {
        return OpenWaylandWindow(layout);
    }
    if (IsSet("DISPLAY")) {
        return OpenX11Window(layout);
    }
    throw NoDisplay("no display: neither WAYLAND_DISPLAY nor DISPLAY is set");
}

} // namespace

std::unique_ptr<PlatformWindow> OpenNativeWindow(const WindowLayout& layout)
{
    try {
        return OpenOnTheDisplaySet(layout);
    } catch (const NoDisplay& error) {
        if (OutOfDescriptors()) {
            throw NoDisplay(std::string(error.what()) + ": the program has no file descriptor left");
        }
        throw;
    }
}

} // namespace kov
