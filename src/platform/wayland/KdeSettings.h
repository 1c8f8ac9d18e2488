#pragma once
// The double-click time that KDE Plasma keeps for the user: DoubleClickInterval in the [KDE]
// group of kdeglobals, read as a plain settings file (no Qt or KDE library), where the desktop
// is KDE's. The user's file ($XDG_CONFIG_HOME, else ~/.config) goes before the system's
// ($XDG_CONFIG_DIRS, else /etc/xdg). Wayland has no setting of its own for it; an X server's
// desktop publishes it through XSETTINGS instead.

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

// The limits with the time of the first file that sets it to a time in range; the defaults
// where none does.
DoubleClickLimits KdeDoubleClickLimits(const std::vector<std::string>& files);

// The limits on a KDE desktop as this process's environment finds its files; the defaults on
// any other desktop.
DoubleClickLimits ReadKdeDoubleClickLimits();

} // namespace kov::wayland
