#pragma once
// What the window tells the window manager about itself: its title, class, fixed size,
// protocols, process, icon and that it takes the keyboard.

#include <xcb/xcb.h>

#include <string_view>

namespace kov::x11 {

// The atoms the window uses, besides the predefined ones.
struct WindowAtoms {
    xcb_atom_t wmProtocols;
    xcb_atom_t wmDeleteWindow;
    xcb_atom_t netWmPing;
    xcb_atom_t netWmName;
    xcb_atom_t utf8String;
    xcb_atom_t netWmPid;
    xcb_atom_t netWmIcon;

    static WindowAtoms Intern(xcb_connection_t* connection);
};

// The instance of WM_CLASS; its class is the program's AppId, so that the desktop can tie the
// window to its launcher entry.
inline constexpr std::string_view WindowInstanceName = "kov";

void SetWindowProperties(xcb_connection_t* connection, xcb_window_t window, const WindowAtoms& atoms,
                         std::string_view caption, int width, int height);

} // namespace kov::x11
