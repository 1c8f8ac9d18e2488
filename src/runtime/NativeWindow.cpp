#include "NativeWindow.h"

#include "BackEndTable.h"
#include "ProcessSetup.h"

#include <cstdlib>
#include <string>

namespace kov {

namespace {

// Whether a back end's display is named; one with no variable always has its display.
bool IsSet(const char* variable)
{
    if (variable == nullptr) {
        return true;
    }
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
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

std::span<const char* const> DisplayVariables()
{
    return AllDisplayVariables;
}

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
