#pragma once
// The window's icon: the program's 64-pixel icon, built into the program as PNG.

#include "SdlHandles.h"

namespace kov {

// The icon as an RGBA surface; empty if it cannot be decoded (the window then goes without).
SurfacePtr LoadWindowIcon();

} // namespace kov
