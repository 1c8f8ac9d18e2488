#pragma once
// The connection to the compositor: reading and dispatching its events without ever blocking
// unless asked to, sending what is queued, and telling when it has gone.

#include "WaylandHandles.h"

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
    // Sends the requests made so far. Throws DisplayLost once the connection has broken.
    void Flush();
    // Waits until the compositor has handled every request made so far, dispatching what
    // comes meanwhile. Throws DisplayLost once the connection has broken.
    void Roundtrip();
    // Throws DisplayLost when the connection has broken.
    void CheckAlive() const;

private:
    // One read of what the compositor has sent, as Dispatch describes; whether there was any.
    bool ReadAndDispatch(int timeoutMs);

    WlDisplay display_;
};

} // namespace kov::wayland
