#include "WindowProperties.h"

#include "AppId.h"
#include "WindowIcon.h"
#include "XcbConnection.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>

namespace kov::x11 {

namespace {

constexpr std::string_view WmDeleteWindowName = "WM_DELETE_WINDOW";

std::string HostName()
{
    std::array<char, HOST_NAME_MAX + 1> name{};
    if (gethostname(name.data(), name.size() - 1) != 0) {
        return {};
    }
    return name.data();
}

} // namespace

WindowAtoms::WindowAtoms(xcb_connection_t* connection)
{
    // Both sets of requests go out before either answer is read: one round trip.
    const xcb_intern_atom_cookie_t deleteCookie = xcb_intern_atom(
        connection, 0, static_cast<std::uint16_t>(WmDeleteWindowName.size()), WmDeleteWindowName.data());
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection, &ewmh_);
    const XcbReply<xcb_intern_atom_reply_t> deleteReply(xcb_intern_atom_reply(connection, deleteCookie, nullptr));
    wmDeleteWindow_ = deleteReply ? deleteReply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // On failure (a broken connection) the atoms stay none, and the connection's check says so.
    xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr);
}

WindowAtoms::~WindowAtoms()
{
    xcb_ewmh_connection_wipe(&ewmh_);
}

void SetWindowProperties(xcb_connection_t* connection, xcb_window_t window, WindowAtoms& atoms,
                         std::string_view caption, int width, int height)
{
    xcb_ewmh_connection_t& ewmh = atoms.Ewmh();
    const auto captionLength = static_cast<std::uint32_t>(caption.size());
    xcb_icccm_set_wm_name(connection, window, XCB_ATOM_STRING, 8, captionLength, caption.data());
    xcb_ewmh_set_wm_name(&ewmh, window, captionLength, caption.data());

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
    std::array<xcb_atom_t, 2> protocols{atoms.WmDeleteWindow(), atoms.NetWmPing()};
    xcb_icccm_set_wm_protocols(connection, window, atoms.WmProtocols(), protocols.size(), protocols.data());

    // Who runs the window, so that the window manager can offer to end a program that hangs.
    xcb_ewmh_set_wm_pid(&ewmh, window, static_cast<std::uint32_t>(getpid()));
    const std::string host = HostName();
    xcb_icccm_set_wm_client_machine(connection, window, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(host.size()),
                                    host.data());

    // The icon as _NET_WM_ICON carries it: width, height, then the ARGB pixels row by row.
    const std::span<const std::uint32_t> icon = WindowIconWords();
    xcb_ewmh_set_wm_icon(&ewmh, XCB_PROP_MODE_REPLACE, window, static_cast<std::uint32_t>(icon.size()),
                         const_cast<std::uint32_t*>(icon.data()));
}

bool WindowManagerRuns(WindowAtoms& atoms, xcb_window_t root)
{
    // The root names the manager's check window, and that window names itself: a name left
    // behind by a manager that has gone names a window that is no longer there.
    xcb_ewmh_connection_t& ewmh = atoms.Ewmh();
    const auto checkWindowOf = [&ewmh](xcb_window_t window) {
        xcb_window_t check = XCB_WINDOW_NONE;
        if (xcb_ewmh_get_supporting_wm_check_reply(&ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, window), &check,
                                                   nullptr) == 0) {
            return xcb_window_t{XCB_WINDOW_NONE};
        }
        return check;
    };
    const xcb_window_t check = checkWindowOf(root);
    return check != XCB_WINDOW_NONE && checkWindowOf(check) == check;
}

} // namespace kov::x11
