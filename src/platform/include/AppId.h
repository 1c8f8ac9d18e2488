#pragma once
// The name the desktop knows the program by: the id of its launcher entry, icon and metadata
// (data/org.kov.KOV.*), which the window carries so that the desktop can tie it to them.

namespace kov {

// A C string, as the X and Wayland calls take it.
inline constexpr char AppId[] = "org.kov.KOV";

} // namespace kov
