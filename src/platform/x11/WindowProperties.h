#pragma once
// What the window tells the window manager about itself: its title, class, fixed size,
// protocols, process, icon and that it takes the keyboard; and whether a window manager runs.

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <string_view>

namespace kov::x11 {

// The atoms of the desktop's window-manager conventions (EWMH, through xcb-ewmh) and ICCCM's
// WM_DELETE_WINDOW, interned together in one round trip.
class WindowAtoms {
public:
    explicit WindowAtoms(xcb_connection_t* connection);
    ~WindowAtoms();
    WindowAtoms(const WindowAtoms&) = delete;
    WindowAtoms& operator=(const WindowAtoms&) = delete;

    xcb_ewmh_connection_t& Ewmh() { return ewmh_; }
    xcb_atom_t WmProtocols() const { return ewmh_.WM_PROTOCOLS; }
    xcb_atom_t NetWmPing() const { return ewmh_._NET_WM_PING; }
    xcb_atom_t WmDeleteWindow() const { return wmDeleteWindow_; }

private:
    xcb_ewmh_connection_t ewmh_{};
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
};

// The instance of WM_CLASS; its class is the program's AppId, so that the desktop can tie the
// window to its launcher entry.
inline constexpr std::string_view WindowInstanceName = "kov";

void SetWindowProperties(xcb_connection_t* connection, xcb_window_t window, WindowAtoms& atoms,
                         std::string_view caption, int width, int height);

// Whether a window manager that follows the conventions runs on the screen (it names its check
// window on the root): then it decides the keyboard focus.
bool WindowManagerRuns(WindowAtoms& atoms, xcb_window_t root);

} // namespace kov::x11
