#pragma once
// The double-click time and the animation speed that KDE Plasma keeps for the user:
// DoubleClickInterval and AnimationDurationFactor in the [KDE] group of kdeglobals, read as a
// plain settings file (no Qt or KDE library), where the desktop is KDE's. The user's file
// ($XDG_CONFIG_HOME, else ~/.config) goes before the system's ($XDG_CONFIG_DIRS, else /etc/xdg).
// Wayland has no setting of its own for them; an X server's desktop publishes them through
// XSETTINGS instead.

#include "PlatformWindow.h"

#include <string>
#include <string_view>
#include <vector>

namespace kov::wayland {

// Whether $XDG_CURRENT_DESKTOP (a colon-separated list) names KDE.
bool IsKdeDesktop(std::string_view currentDesktop);

// The kdeglobals files that may set it, the user's first, from the environment's variables
// (empty for those unset). Plain strings, not std::filesystem paths: the static C++ runtime
// would otherwise carry the path class's locale conversions into the program for nothing.
std::vector<std::string> KdeGlobalsFiles(std::string_view configHome, std::string_view home,
                                         std::string_view configDirs);

// The settings that the files give, the first file that sets each to a value in range winning:
// the double-click's time, and less motion where the animations' speed factor is 0 (animations
// turned off: "Instant" in the desktop's settings). The defaults where none does.
UserSettings KdeUserSettings(const std::vector<std::string>& files);

// The settings on a KDE desktop as this process's environment finds its files; the defaults on
// any other desktop.
UserSettings ReadKdeUserSettings();

} // namespace kov::wayland
