#pragma once
// The scale of the desktop: how many screen pixels a picture pixel takes on each side, from the
// font resolution the desktop announces (Xft.dpi in the root window's resources, as toolkits
// read it), by the rule every back end follows (WholeScale.h): 96 dots an inch is scale 1, 144
// and 192 are scale 2, each picture pixel a sharp 2 x 2 block, as long as the window fits the
// screen.

#include "WholeScale.h"

#include <xcb/xcb.h>

#include <string_view>

namespace kov::x11 {

// The whole-number scale that the resources' Xft.dpi asks for a client area of that size on a
// screen of that size: 1 without it, or for a value that is not a number.
int DisplayScaleOf(std::string_view resources, ImageSize client, ImageSize screen);

// The scale from the RESOURCE_MANAGER property of the screen's root window, for a client area of
// that size on the screen.
int ReadDisplayScale(xcb_connection_t* connection, const xcb_screen_t& screen, ImageSize client);

} // namespace kov::x11
