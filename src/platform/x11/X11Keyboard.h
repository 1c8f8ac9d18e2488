#pragma once
// The core keyboard of the X server through XKB: its keymap and modifier state kept up to date
// from the server's notifications, so that a key press types what the layout in force gives.

#include "Keyboard.h"
#include "XcbConnection.h"

#include <xcb/xcb.h>

#include <cstdint>

namespace kov::x11 {

class X11Keyboard {
public:
    // Sets up XKB on the connection, reads the keymap and state of the core keyboard and asks
    // for their changes. Throws RuntimeError when the server has no XKB, DisplayLost with the
    // connection's own reason when the connection is broken.
    explicit X11Keyboard(const XcbConnection& connection);

    // Handles the event if it is one of XKB's: takes a new modifier state in. Returns whether
    // the keymap has changed and must be read again (Reload): a read of many round trips, which
    // the caller bounds.
    bool Handle(const xcb_generic_event_t& event);
    // Reads the keymap and state anew; keeps those in force when they cannot be read.
    void Reload();
    // The keyboard with the keymap and modifier state in force now.
    const Keyboard& Current() const { return keyboard_; }

private:
    struct Device;
    static Device OpenDevice(const XcbConnection& connection);
    X11Keyboard(xcb_connection_t* connection, Device device);

    xcb_connection_t* connection_;
    XkbContextPtr context_;
    std::uint8_t firstEvent_ = 0;
    std::int32_t device_ = -1;
    Keyboard keyboard_;
};

} // namespace kov::x11
