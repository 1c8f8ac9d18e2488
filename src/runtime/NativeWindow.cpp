#include "NativeWindow.h"

#if KOV_WITH_WAYLAND
#include "wayland/WaylandWindow.h"
#endif
#if KOV_WITH_X11
#include "x11/X11Window.h"
#endif

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace kov {

namespace {

// A back end built into the program: it opens the window where its display variable is set.
struct BackEnd {
    const char* displayVariable;
    std::unique_ptr<PlatformWindow> (*open)(const WindowLayout& layout);
};

// The back ends built in (CMake options KOV_WITH_WAYLAND and KOV_WITH_X11), in the order they
// are tried: a Wayland session often sets DISPLAY too, for its X server.
constexpr std::array BackEnds = {
#if KOV_WITH_WAYLAND
    BackEnd{"WAYLAND_DISPLAY", wayland::OpenWindow},
#endif
#if KOV_WITH_X11
    BackEnd{"DISPLAY", x11::OpenWindow},
#endif
};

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

// "neither WAYLAND_DISPLAY nor DISPLAY is set", or "DISPLAY is not set" with one back end.
std::string NoneSetMessage()
{
    if (BackEnds.size() == 1) {
        return std::string(BackEnds.front().displayVariable) + " is not set";
    }
    std::string message;
    for (const BackEnd& backEnd : BackEnds) {
        message += (message.empty() ? "neither " : " nor ") + std::string(backEnd.displayVariable);
    }
    return message + " is set";
}

std::unique_ptr<PlatformWindow> OpenOnTheDisplaySet(const WindowLayout& layout)
{
    for (const BackEnd& backEnd : BackEnds) {
        if (IsSet(backEnd.displayVariable)) {
            return backEnd.open(layout);
        }
    }
    throw NoDisplay("no display: " + NoneSetMessage());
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
