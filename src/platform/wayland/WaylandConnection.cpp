#include "WaylandConnection.h"

#include "PlatformWindow.h"
#include "TerminationPending.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <poll.h>

namespace kov::wayland {

namespace {

// Throws what ended the connection: a protocol error that the compositor named, or a broken one.
[[noreturn]] void Lost(wl_display* display)
{
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    if (wl_display_get_error(display) == EPROTO) {
        const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
        throw DisplayLost("the Wayland compositor ended the connection for a protocol error (" +
                          std::string(interface != nullptr ? interface->name : "unknown") + " error " +
                          std::to_string(code) + ")");
    }
    throw DisplayLost("lost the connection to the Wayland compositor");
}

// libwayland's own lines (a protocol error, a broken connection) would follow the program's one
// line that says what went wrong: they are left out.
wl_display* ConnectQuietly()
{
    wl_log_set_handler_client([](const char*, va_list) {});
    return wl_display_connect(nullptr);
}

} // namespace

Connection::Connection() : display_(ConnectQuietly())
{
    if (!display_) {
        throw NoDisplay("cannot connect to the Wayland compositor");
    }
    emptyQueue_ = WlEventQueue(wl_display_create_queue(display_.get()));
    if (!emptyQueue_) {
        throw DisplayLost("no memory for the Wayland connection");
    }
}

void Connection::CheckAlive() const
{
    if (wl_display_get_error(display_.get()) != 0) {
        Lost(display_.get());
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
    // Events read already, by an earlier read, go first; then nothing needs
    // waiting for.
    while (wl_display_prepare_read(display) != 0) {
        const int dispatched = wl_display_dispatch_pending(display);
        if (dispatched < 0) {
            Lost(display_.get());
        }
        timeoutMs = dispatched > 0 ? 0 : timeoutMs;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        Lost(display_.get());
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
            Lost(display_.get());
        }
    } else {
        wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) {
        Lost(display_.get());
    }
    return readable;
}

void Connection::ReadAhead() noexcept
{
    // Each read takes what fits libwayland's buffer (4 KiB) and moves the whole events out of it,
    // so a few reads empty the socket of all but a flood.
    constexpr int MostReads = 16;
    wl_display* display = display_.get();
    for (int reads = 0; reads < MostReads; ++reads) {
        if (wl_display_prepare_read_queue(display, emptyQueue_.get()) != 0) {
            break;
        }
        pollfd ready{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_read_events(display) < 0) {
            return; // the connection has broken: the next dispatch says so
        }
    }
    // The listeners only record (input into the window's queue), so they may run here: a close
    // request is then known at once. What they asked for (a move of the window) goes out now.
    // A failure here is the next dispatch's to report.
    if (wl_display_dispatch_pending(display) >= 0) {
        wl_display_flush(display);
    }
}

void Connection::Flush()
{
    if (wl_display_flush(display_.get()) < 0 && errno != EAGAIN) {
        Lost(display_.get());
    }
    CheckAlive();
}

void Connection::Roundtrip()
{
    // libwayland's own round trip waits as long as it takes; this one gives up after AnswerWait.
    bool answered = false;
    static constexpr wl_callback_listener Answered{
        [](void* data, wl_callback*, std::uint32_t) noexcept { *static_cast<bool*>(data) = true; }};
    const WlCallback callback(wl_display_sync(display_.get()));
    if (!callback) {
        Lost(display_.get());
    }
    wl_callback_add_listener(callback.get(), &Answered, &answered);
    if (!DispatchUntil(
            AnswerWait, [&answered] { return answered; }, StopForTermination,
            [this](int timeoutMs) { Dispatch(timeoutMs); })) {
        throw DisplayLost("the Wayland compositor does not answer");
    }
}

bool StopForTermination()
{
    if (TerminationPending()) {
        throw TerminationRequested();
    }
    return false;
}

} // namespace kov::wayland
