#pragma once
// The settings that the desktop's settings manager publishes for every program over XSETTINGS
// (GNOME's and Xfce's settings daemons, xsettingsd, KDE's): the _XSETTINGS_SETTINGS property of
// the window that owns the selection _XSETTINGS_S<screen>. The window reads the double-click's
// time and distance there, as toolkits do, and whether the user has turned animations off.

#include "PlatformWindow.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace kov::x11 {

// The whole-number settings in the bytes of a _XSETTINGS_SETTINGS property, by name (strings
// and colours are skipped); nullopt for bytes that do not hold a whole list of settings.
std::optional<std::map<std::string, std::int32_t>> WholeNumberSettings(std::span<const std::uint8_t> bytes);

// The double-click's limits that the settings give: Net/DoubleClickTime in milliseconds and
// Net/DoubleClickDistance in screen pixels, of which `scale` make a client-area pixel. A setting
// that is missing or out of range leaves the default.
DoubleClickLimits DoubleClickLimitsOf(const std::map<std::string, std::int32_t>& settings, int scale);

// Whether the settings ask for less motion: Gtk/EnableAnimations is 0, as GNOME's settings
// daemon publishes its "animations off" (and xsettingsd what its file says). Missing, no.
bool LessMotionOf(const std::map<std::string, std::int32_t>& settings);

// The user's settings from the settings manager of the screen, read once; the defaults where
// none runs or it publishes none.
UserSettings ReadUserSettings(xcb_connection_t* connection, int screenNumber, int scale);

} // namespace kov::x11
