#pragma once
// The window on Windows, through Win32 and GDI: a fixed single border with a title bar, the
// pictures as device-independent bitmaps (DIB sections) drawn at once when put. The program is
// aware of each monitor's DPI: at 192 DPI and more the window is twice as large (three times at
// 288, four at 384), every picture pixel a sharp block, and pointer positions come back in the
// client area's own pixels.

#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <memory>

namespace kov::windows {

// Creates the window, not yet shown. Throws RuntimeError when Windows refuses it.
std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout);

} // namespace kov::windows
