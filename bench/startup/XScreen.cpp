/*
 * Reads back windows from the X server to find a program's top-level window and its pixels. The
 * constructor opens the display from DISPLAY and installs an error handler that ignores X errors,
 * and the destructor restores the previous one; meanwhile failed requests show only through return
 * values, which ClientOf and Grab check. Order samples one root pixel to learn how the screen
 * stores 32-bit pixels, giving a PixelLayout and the index of its padding byte. ClientOf walks the
 * window manager's _NET_CLIENT_LIST and matches each window's _NET_WM_PID.
 */
#include "XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <vector>

namespace kov::bench {

namespace {

// Windows come and go under our feet (a window not yet mapped, a program just ended): the
// failing request reports it through its result, so the error itself is not fatal.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

struct XFreeDeleter {
    // Memory returned by XGetWindowProperty has to be released with XFree.
    void operator()(void* data) const { XFree(data); }
};

// A property of 32-bit items (which arrive as longs on the client side), or nothing if the
// window has no such property of that type.
std::vector<unsigned long> LongsProperty(Display* display, Window window, Atom property, Atom type)
{
    // Length is counted in 32-bit units; items beyond 4096 are not read.
    constexpr long MaxItems = 4096;
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const int rc = XGetWindowProperty(display, window, property, 0, MaxItems, False, type, &actualType, &format, &items,
                                      &remaining, &raw);
    // Taken into ownership before any check, so raw is freed on every return path.
    const std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (rc != Success || actualType != type || format != 32 || !data) {
        return {};
    }
    // Xlib hands format-32 data to the client as an array of long, whatever the long's size.
    const auto* first = reinterpret_cast<const unsigned long*>(data.get());
    return std::vector<unsigned long>(first, first + items);
}

} // namespace

void ImageDestroyer::operator()(XImage* image) const
{
    XDestroyImage(image);
}

XScreen::XScreen() : display_(XOpenDisplay(nullptr)), previousHandler_(XSetErrorHandler(IgnoreError))
{
    if (!display_) {
        // The destructor does not run when a constructor throws, so the handler is put back here.
        XSetErrorHandler(previousHandler_);
        throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    }
    // With False the atoms are created if absent; without a window manager setting them, ClientOf
    // finds nothing.
    clientListAtom_ = XInternAtom(display_.get(), "_NET_CLIENT_LIST", False);
    pidAtom_ = XInternAtom(display_.get(), "_NET_WM_PID", False);
}

XScreen::~XScreen()
{
    XSetErrorHandler(previousHandler_);
}

ScreenOrder XScreen::Order() const
{
    const ImagePtr image(XGetImage(display_.get(), DefaultRootWindow(display_.get()), 0, 0, 1, 1, AllPlanes, ZPixmap));
    if (!image || image->bits_per_pixel != 32) {
        throw std::runtime_error("the screen is not 32 bits a pixel");
    }
    const bool lsbFirst = image->byte_order == LSBFirst;
    if (image->red_mask == 0xff0000 && image->blue_mask == 0xff) {
        // Red 0xff0000 and blue 0xff on an LSBFirst server lay out bytes B, G, R, X in memory, so
        // the pad is byte 3; MSBFirst gives X, R, G, B with the pad at byte 0.
        return lsbFirst ? ScreenOrder{PixelLayout::BGRX, 3} : ScreenOrder{PixelLayout::XRGB, 0};
    }
    if (image->red_mask == 0xff && image->blue_mask == 0xff0000) {
        return lsbFirst ? ScreenOrder{PixelLayout::RGBX, 3} : ScreenOrder{PixelLayout::XBGR, 0};
    }
    throw std::runtime_error("unknown screen pixel order");
}

std::optional<Window> XScreen::ClientOf(pid_t pid) const
{
    Display* display = display_.get();
    for (const unsigned long client : LongsProperty(display, DefaultRootWindow(display), clientListAtom_, XA_WINDOW)) {
        const std::vector<unsigned long> owner = LongsProperty(display, client, pidAtom_, XA_CARDINAL);
        // A window that vanished meanwhile yields an empty property and is skipped.
        if (!owner.empty() && owner.front() == static_cast<unsigned long>(pid)) {
            return client;
        }
    }
    return std::nullopt;
}

ImagePtr XScreen::Grab(Window window) const
{
    XWindowAttributes attributes{};
    // XGetWindowAttributes returns 0 for a window that no longer exists; the ignoring error
    // handler keeps that from ending the program.
    if (XGetWindowAttributes(display_.get(), window, &attributes) == 0 || attributes.map_state != IsViewable) {
        return nullptr;
    }
    // The whole window is read from its own origin; a null XGetImage result reaches the caller as
    // an empty ImagePtr.
    return ImagePtr(XGetImage(display_.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
}

} // namespace kov::bench
