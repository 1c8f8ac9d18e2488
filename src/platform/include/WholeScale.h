#pragma once
// The one rule by which a back end turns the display's resolution into its whole-number scale,
// the same on X11 (Xft.dpi) and on Windows (the monitor's DPI): the nearest whole multiple of 96
// dots an inch, a half rounding up (Windows' 150 %, 144 DPI, is scale 2, its 125 % is 1), from 1
// to MaximumScale, lowered while the window at that scale would not fit the work area (the
// monitor less its panels). Every picture pixel stays a sharp scale x scale block.

#include "PlatformWindow.h"

namespace kov {

// 96 dots an inch is scale 1.
inline constexpr double BaseDotsPerInch = 96.0;

// The scale for the resolution, for a client area of `client` pixels on a work area of
// `workArea` pixels; a work area of no size is not looked at. A resolution that is no positive
// number gives 1.
int WholeScale(double dotsPerInch, ImageSize client, ImageSize workArea);

} // namespace kov
