#include "XcbConnection.h"

#include "PlatformWindow.h"

#include <string>

namespace kov::x11 {

XcbConnection::XcbConnection()
{
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        const char* display = std::getenv("DISPLAY");
        throw NoDisplay(std::string("cannot open display \"") + (display != nullptr ? display : "") + "\"");
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem != 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection_);
        throw NoDisplay("the X display has no screen " + std::to_string(screenNumber));
    }
    screen_ = screens.data;
}

XcbConnection::~XcbConnection()
{
    // Disconnecting also frees every resource made over the connection (the pixmaps too).
    xcb_disconnect(connection_);
}

bool XcbConnection::Sync() const
{
    // Any request with a reply will do: the reply comes after everything sent before it.
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return reply != nullptr;
}

} // namespace kov::x11
