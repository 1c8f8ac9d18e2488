#include "WaylandConnection.h"

#include "PlatformWindow.h"

#include <cerrno>
#include <poll.h>

namespace kov::wayland {

namespace {

[[noreturn]] void Lost()
{
    throw DisplayLost("lost the connection to the Wayland compositor");
}

} // namespace

Connection::Connection() : display_(wl_display_connect(nullptr))
{
    if (!display_) {
        throw NoDisplay("cannot connect to the Wayland compositor");
    }
}

void Connection::CheckAlive() const
{
    if (wl_display_get_error(display_.get()) != 0) {
        Lost();
    }
}

void Connection::Dispatch(int timeoutMs)
{
    // One read takes at most libwayland's buffer (4 KiB); what else is there is read too, so
    // that a stream of events (a fast pointer, say) never fills the compositor's buffer for
    // this client, which then cuts it off. A bound keeps the pump finite against a flood.
    constexpr int MaxReads = 256;
    for (int reads = 0; reads < MaxReads && ReadAndDispatch(reads == 0 ? timeoutMs : 0); ++reads) {
    }
}

bool Connection::ReadAndDispatch(int timeoutMs)
{
    wl_display* display = display_.get();
    // Events read already, by an earlier read or by libdecor, go first; then nothing needs
    // waiting for.
    while (wl_display_prepare_read(display) != 0) {
        const int dispatched = wl_display_dispatch_pending(display);
        if (dispatched < 0) {
            Lost();
        }
        timeoutMs = dispatched > 0 ? 0 : timeoutMs;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        Lost();
    }
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    int polled = 0;
    do {
        polled = poll(&ready, 1, timeoutMs);
    } while (polled < 0 && errno == EINTR && timeoutMs != 0);
    // A hang-up or an error reads too: the read then fails and says the connection is gone,
    // where waiting for input would wait for ever.
    const bool readable = polled > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (readable) {
        if (wl_display_read_events(display) < 0) {
            Lost();
        }
    } else {
        wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) {
        Lost();
    }
    return readable;
}

void Connection::Flush()
{
    if (wl_display_flush(display_.get()) < 0 && errno != EAGAIN) {
        Lost();
    }
    CheckAlive();
}

void Connection::Roundtrip()
{
    if (wl_display_roundtrip(display_.get()) < 0) {
        Lost();
    }
}

} // namespace kov::wayland
