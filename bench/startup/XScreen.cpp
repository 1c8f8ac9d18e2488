#include "XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <string>

namespace kov::bench {

namespace {

// Windows come and go under our feet (a window not yet mapped, a program just ended): the
// failing request reports it through its result, so the error itself is not fatal.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

// One property's raw bytes, or an empty string if the window has no such property.
std::string Property(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const int rc = XGetWindowProperty(display, window, property, 0, 256, False, type, &actualType, &format,
                                      &items, &remaining, &raw);
    const std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    if (rc != Success || actualType != type || !data) {
        return {};
    }
    // 32-bit items arrive as longs on the client side.
    const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    return std::string(reinterpret_cast<const char*>(data.get()), items * itemSize);
}

// Parent walks go this deep: a window manager puts the client inside a frame or two.
constexpr int SearchDepth = 3;

} // namespace

void ImageDestroyer::operator()(XImage* image) const
{
    XDestroyImage(image);
}

XScreen::XScreen() : display_(XOpenDisplay(nullptr)), previousHandler_(XSetErrorHandler(IgnoreError))
{
    if (!display_) {
        XSetErrorHandler(previousHandler_);
        throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    }
    pidAtom_ = XInternAtom(display_.get(), "_NET_WM_PID", False);
    nameAtom_ = XInternAtom(display_.get(), "_NET_WM_NAME", False);
    utf8Atom_ = XInternAtom(display_.get(), "UTF8_STRING", False);
}

XScreen::~XScreen()
{
    XSetErrorHandler(previousHandler_);
}

std::optional<Window> XScreen::FindWindow(pid_t pid, std::string_view titlePrefix) const
{
    return Search(DefaultRootWindow(display_.get()), pid, titlePrefix, SearchDepth);
}

std::optional<Window> XScreen::Search(Window parent, pid_t pid, std::string_view titlePrefix, int depth) const
{
    Window root = None;
    Window grandparent = None;
    Window* rawChildren = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_.get(), parent, &root, &grandparent, &rawChildren, &count) == 0) {
        return std::nullopt;
    }
    const std::unique_ptr<Window, XFreeDeleter> children(rawChildren);
    for (unsigned i = 0; i < count; ++i) {
        if (BelongsTo(children.get()[i], pid, titlePrefix)) {
            return children.get()[i];
        }
    }
    if (depth > 1) {
        for (unsigned i = 0; i < count; ++i) {
            if (const auto found = Search(children.get()[i], pid, titlePrefix, depth - 1)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

bool XScreen::BelongsTo(Window window, pid_t pid, std::string_view titlePrefix) const
{
    const std::string pidBytes = Property(display_.get(), window, pidAtom_, XA_CARDINAL);
    if (pidBytes.size() < sizeof(long)) {
        return false;
    }
    long owner = 0;
    pidBytes.copy(reinterpret_cast<char*>(&owner), sizeof owner);
    return owner == pid && Property(display_.get(), window, nameAtom_, utf8Atom_).starts_with(titlePrefix);
}

ImagePtr XScreen::Grab(Window window, int x, int y, unsigned width, unsigned height) const
{
    return ImagePtr(XGetImage(display_.get(), window, x, y, width, height, AllPlanes, ZPixmap));
}

} // namespace kov::bench
