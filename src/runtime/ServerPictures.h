#pragma once
// The frame pictures kept in the X server as pixmaps in the screen's own format, so that
// putting one on show is a copy inside the server. Worker threads decode each picture straight
// into shared memory that becomes the pixmap (MIT-SHM): nothing crosses the connection, nothing
// is copied, and the program lets go of each picture's memory as soon as the server has it.

#include "FormRuntime.h"
#include "WorkerShares.h"

#include <xcb/xcb.h>

#include <memory>
#include <string>
#include <vector>

namespace kov {

// A connection of this program's own to the X server; closing it frees its pixmaps. XCB lets
// several threads use it at once.
class ServerConnection {
public:
    // Connects to $DISPLAY; Screen() is null when that fails.
    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    xcb_connection_t* Get() const { return connection_; }
    const xcb_screen_t* Screen() const { return screen_; }
    // The display name connected to, as DisplayString gives it for a connection to the same one.
    const std::string& DisplayName() const { return displayName_; }
    // Whether the server can keep the pictures: shared-memory pixmaps (MIT-SHM 1.2), and a
    // default screen of 24-bit true colour in 32-bit pixels.
    bool TakesPictures() const { return takesPictures_; }

private:
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    std::string displayName_;
    bool takesPictures_ = false;
};

// One frame picture as a pixmap of depth 24; its connection stays open while it exists.
class ServerPicture final : public Picture {
public:
    ServerPicture(std::shared_ptr<const ServerConnection> connection, xcb_pixmap_t pixmap, int width, int height);

    xcb_pixmap_t Id() const { return pixmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    static constexpr int Depth = 24;
    // Whether a true-colour visual with these masks keeps its pixels as the pictures are
    // decoded: B, G, R, X bytes, red in the high byte.
    static constexpr bool HasDecodedLayout(unsigned long red, unsigned long green, unsigned long blue)
    {
        return red == 0xff0000 && green == 0x00ff00 && blue == 0x0000ff;
    }
    const std::string& DisplayName() const { return connection_->DisplayName(); }

private:
    std::shared_ptr<const ServerConnection> connection_;
    xcb_pixmap_t pixmap_;
    int width_;
    int height_;
};

using ServerPictureRef = std::shared_ptr<const ServerPicture>;

class ServerPictures {
public:
    // Connects to the X server of $DISPLAY on the calling thread, then starts decoding every
    // embedded frame file into pixmaps over that connection. Connecting is kept off the worker
    // threads: it reads the X authority file through libXau, whose file-name buffer is not
    // safe to use from two threads at once (SDL connects through it too).
    ServerPictures();

    // Waits for the workers; element i is embedded file i + 1. Empty when the server cannot take
    // them this way: not reachable, no shared-memory pixmaps (MIT-SHM 1.2, e.g. a remote
    // display), or a default screen that is not 24-bit true colour in 32-bit pixels. The
    // pictures are then drawn on the program's side. Rethrows a worker's decoding error.
    std::vector<ServerPictureRef> Take() { return workers_.Take(); }

private:
    std::shared_ptr<const ServerConnection> connection_;
    WorkerShares<ServerPictureRef> workers_;
};

} // namespace kov
