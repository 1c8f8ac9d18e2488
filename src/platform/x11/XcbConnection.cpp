#include "XcbConnection.h"

#include "PlatformWindow.h"
#include "TerminationPending.h"

#include <poll.h>
#include <sys/socket.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <string>

namespace kov::x11 {

XcbConnection::XcbConnection(const char* display)
{
    int screenNumber = 0;
    connection_ = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        if (display == nullptr) {
            display = std::getenv("DISPLAY");
        }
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
    screenNumber_ = screenNumber;
}

XcbConnection::~XcbConnection()
{
    // Disconnecting also frees every resource made over the connection (the pixmaps too).
    xcb_disconnect(connection_);
}

bool XcbConnection::Sync(std::chrono::milliseconds limit, Interruption interruption) const
{
    // Any request with a reply will do: the reply comes after everything sent before it. XCB's
    // own wait for it cannot be cut short, so the wait is in slices, each looking for the reply
    // (XCB reads what has come) and, between them, for a termination signal.
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection_);
    xcb_flush(connection_);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection_, cookie.sequence, &reply, &error) != 0) {
            const XcbReply<void> answer(reply);
            const XcbReply<xcb_generic_error_t> failure(error);
            return !Broken();
        }
        if (Broken()) {
            return false;
        }
        if (interruption == Interruption::ByTermination && TerminationPending()) {
            throw TerminationRequested();
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        poll(&readable, 1, static_cast<int>(std::min(left, std::chrono::milliseconds(TerminationCheck)).count()));
    }
}

void XcbConnection::AwaitAnswers() const
{
    if (Sync(AnswerWait)) {
        return;
    }
    if (!Broken()) {
        GiveUp();
    }
    throw DisplayLost(LostReason());
}

void XcbConnection::GiveUp() const
{
    givenUp_ = true;
    Cut();
}

void XcbConnection::Cut() const
{
    // XCB's reads then end, and the connection is broken from then on.
    shutdown(xcb_get_file_descriptor(connection_), SHUT_RDWR);
}

const char* XcbConnection::LostReason() const
{
    return givenUp_ ? "the X server does not answer" : "lost the connection to the X server";
}

} // namespace kov::x11
