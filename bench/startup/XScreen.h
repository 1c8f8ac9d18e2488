#pragma once
// What the start-up measurement needs from the X server, straight through Xlib: finding a
// process's window and reading back the pixels it shows.

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string_view>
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

class XScreen {
public:
    XScreen(); // opens $DISPLAY; throws if it cannot
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // The window of the process whose title starts with the prefix, once it has been created.
    std::optional<Window> FindWindow(pid_t pid, std::string_view titlePrefix) const;
    // The window's pixels in the rectangle, as on screen now; null while the window cannot be
    // read (not mapped yet, or already gone).
    ImagePtr Grab(Window window, int x, int y, unsigned width, unsigned height) const;

private:
    std::optional<Window> Search(Window parent, pid_t pid, std::string_view titlePrefix, int depth) const;
    bool BelongsTo(Window window, pid_t pid, std::string_view titlePrefix) const;

    DisplayPtr display_;
    XErrorHandler previousHandler_;
    Atom pidAtom_;
    Atom nameAtom_;
    Atom utf8Atom_;
};

} // namespace kov::bench
