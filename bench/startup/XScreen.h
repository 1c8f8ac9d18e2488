#pragma once
// What the start-up measurement needs from the X server, straight through Xlib: finding a
// process's window and reading back the pixels it shows.

#include "JpegDecoder.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <sys/types.h>

namespace kov::bench {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const;
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

// How a 32-bit pixel read back from the screen lies in memory, and which byte is padding.
struct ScreenOrder {
    PixelLayout layout;
    int padByte;
};

class XScreen {
public:
    XScreen(); // opens $DISPLAY; throws if it cannot
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // The byte order of read-back pixels; throws unless the screen has 32 bits a pixel.
    ScreenOrder Order() const;
    // The top-level window of the process, once the window manager has taken it on: a client
    // in the root window's _NET_CLIENT_LIST whose _NET_WM_PID is pid.
    std::optional<Window> ClientOf(pid_t pid) const;
    // The window's whole inside as on screen now; null while the window cannot be read (not
    // mapped yet, or already gone).
    ImagePtr Grab(Window window) const;

private:
    DisplayPtr display_;
    XErrorHandler previousHandler_;
    Atom clientListAtom_;
    Atom pidAtom_;
};

} // namespace kov::bench
