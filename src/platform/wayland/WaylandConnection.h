#pragma once
// The connection to the compositor: reading and dispatching its events without ever blocking
// unless asked to, sending what is queued, and telling when it has gone.

#include "PlatformWindow.h"
#include "WaylandHandles.h"

#include <algorithm>
#include <chrono>

namespace kov::wayland {

class Connection {
public:
    // Connects to $WAYLAND_DISPLAY; throws NoDisplay when no compositor answers there.
    Connection();

    wl_display* Get() const { return display_.get(); }

    // Reads all that the compositor has sent, waiting up to timeoutMs for it (-1: until
    // something comes, 0: not at all), and dispatches it to the listeners. Throws DisplayLost once the
    // connection has broken.
    void Dispatch(int timeoutMs);
    // Reads what the compositor has sent, without waiting, dispatches it to the listeners (which
    // only record) and sends the requests they made. Never throws: a broken connection is
    // reported by the next Dispatch.
    void ReadAhead() noexcept;
    // Sends the requests made so far. Throws DisplayLost once the connection has broken.
    void Flush();
    // Waits until the compositor has handled every request made so far, dispatching what
    // comes meanwhile. Throws DisplayLost once the connection has broken, or when the compositor
    // has not answered within AnswerWait.
    void Roundtrip();
    // Throws DisplayLost when the connection has broken.
    void CheckAlive() const;

private:
    // One read of what the compositor has sent, as Dispatch describes; whether there was any.
    bool ReadAndDispatch(int timeoutMs);

    WlDisplay display_;
    // A queue that no object's events go to, and so always empty: a read prepared on it can
    // always go ahead (one prepared on the queue of the window's events cannot while that queue
    // holds events read ahead and not yet dispatched).
    WlEventQueue emptyQueue_;
};

// Dispatches with dispatch(timeoutMs) until done() holds, at most limit long, and asks stop()
// before each dispatch, which waits at most TerminationCheck: so stop() is asked that often, and
// may end the wait early (returning true) or throw (a termination signal came). Whether done()
// holds.
template <typename Done, typename Stop, typename Dispatch>
bool DispatchUntil(std::chrono::milliseconds limit, Done done, Stop stop, Dispatch dispatch)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (stop()) {
            return false;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        dispatch(static_cast<int>(std::min(left, std::chrono::milliseconds(TerminationCheck)).count()));
    }
    return true;
}

// A wait's stop(): throws TerminationRequested when a termination signal waits to be read.
bool StopForTermination();

} // namespace kov::wayland
