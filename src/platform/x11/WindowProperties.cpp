#include "WindowProperties.h"

#include "AppId.h"
#include "WindowIcon.h"
#include "XcbConnection.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <array>
#include <climits>
#include <cstdint>
#include <span>
#include <string>

namespace kov::x11 {

namespace {

void SetCardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                  std::span<const std::uint32_t> values)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

std::string HostName()
{
    std::array<char, HOST_NAME_MAX + 1> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) {
        return {};
    }
    return name.data();
}

} // namespace

WindowAtoms WindowAtoms::Intern(xcb_connection_t* connection)
{
    const auto atoms = InternAtoms<7>(connection, {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING", "_NET_WM_NAME",
                                                   "UTF8_STRING", "_NET_WM_PID", "_NET_WM_ICON"});
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]};
}

void SetWindowProperties(xcb_connection_t* connection, xcb_window_t window, const WindowAtoms& atoms,
                         std::string_view caption, int width, int height)
{
    const auto captionLength = static_cast<std::uint32_t>(caption.size());
    xcb_icccm_set_wm_name(connection, window, XCB_ATOM_STRING, 8, captionLength, caption.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.netWmName, atoms.utf8String, 8,
                        captionLength, caption.data());

    // Instance and class, each ending in a null character.
    std::string windowClass(WindowInstanceName);
    windowClass += '\0';
    windowClass += AppId;
    windowClass += '\0';
    xcb_icccm_set_wm_class(connection, window, static_cast<std::uint32_t>(windowClass.size()), windowClass.data());

    // A fixed size: the window manager offers no resizing when the least and the most are equal.
    xcb_size_hints_t size{};
    xcb_icccm_size_hints_set_size(&size, 0, width, height);
    xcb_icccm_size_hints_set_min_size(&size, width, height);
    xcb_icccm_size_hints_set_max_size(&size, width, height);
    xcb_icccm_set_wm_normal_hints(connection, window, &size);

    // The keyboard goes to the window when the window manager gives it the focus.
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(connection, window, &hints);

    // Closing from the title bar comes as a message instead of the connection being cut, and the
    // window manager can ask whether the program still answers.
    std::array<xcb_atom_t, 2> protocols{atoms.wmDeleteWindow, atoms.netWmPing};
    xcb_icccm_set_wm_protocols(connection, window, atoms.wmProtocols, protocols.size(), protocols.data());

    // Who runs the window, so that the window manager can offer to end a program that hangs.
    const std::array<std::uint32_t, 1> pid{static_cast<std::uint32_t>(getpid())};
    SetCardinals(connection, window, atoms.netWmPid, pid);
    const std::string host = HostName();
    xcb_icccm_set_wm_client_machine(connection, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(host.size()),
                                    host.data());

    // The icon as _NET_WM_ICON carries it: width, height, then the ARGB pixels row by row.
    SetCardinals(connection, window, atoms.netWmIcon, WindowIconWords());
}

} // namespace kov::x11
