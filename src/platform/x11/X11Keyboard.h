#pragma once
// The core keyboard of the X server through XKB: its keymap and modifier state kept up to date
// from the server's notifications, so that a key press types what the layout in force gives.

#include "Keyboard.h"

#include <xcb/xcb.h>

#include <cstdint>

namespace kov::x11 {

class X11Keyboard {
public:
    // Sets up XKB on the connection, reads the keymap and state of the core keyboard and asks
    // for their changes. Throws RuntimeError when the server has no XKB.
    explicit X11Keyboard(xcb_connection_t* connection);

    // Handles the event if it is one of XKB's (a new modifier state, a new keymap); false for
    // any other event.
    bool Handle(const xcb_generic_event_t& event);
    // The keyboard with the keymap and modifier state in force now.
    const Keyboard& Current() const { return keyboard_; }

private:
    struct Device;
    static Device OpenDevice(xcb_connection_t* connection);
    X11Keyboard(xcb_connection_t* connection, Device device);
    void Reload();

    xcb_connection_t* connection_;
    XkbContextPtr context_;
    std::uint8_t firstEvent_ = 0;
    std::int32_t device_ = -1;
    Keyboard keyboard_;
};

} // namespace kov::x11
