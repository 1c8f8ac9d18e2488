#pragma once
// The window in a web page: the program runs in a Worker, and the page shows what it sends (the
// window's edge, its pictures, the picture on show, an error's message) on one canvas, and posts
// the input of its keys and pointer back. The page's device pixel ratio (2 or 3 on a dense
// screen) is the scale: every picture pixel a sharp block of that many device pixels.

#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <memory>

namespace kov::web {

// The window on the page that started this Worker, not yet shown.
std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout);

} // namespace kov::web
