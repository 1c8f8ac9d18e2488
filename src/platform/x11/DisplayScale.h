#pragma once
// The scale of the desktop: how many screen pixels a picture pixel takes on each side, from the
// font resolution the desktop announces (Xft.dpi in the root window's resources, as toolkits
// read it). 96 dots an inch is scale 1, 192 is scale 2: every picture pixel a sharp 2 x 2 block.

#include "PlatformWindow.h"

#include <xcb/xcb.h>

#include <string_view>

namespace kov::x11 {

// The whole-number scale that the resources' Xft.dpi asks for: 1 without it, below 192 dots an
// inch, or for a value that is not a number; at most MaximumScale.
int DisplayScaleOf(std::string_view resources);

// The scale from the RESOURCE_MANAGER property of the screen's root window.
int ReadDisplayScale(xcb_connection_t* connection, const xcb_screen_t& screen);

} // namespace kov::x11
