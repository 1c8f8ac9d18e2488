#pragma once
// A message drawn as a picture, for the error that the window shows until it is dismissed: no
// font library, a small bitmap font of the program's own (printable ASCII, 5 x 7 pixels in a
// 6 x 8 cell, every font pixel drawn as 2 x 2 window pixels).

#include "WaylandSharedMemory.h"

#include <string>
#include <string_view>
#include <vector>

namespace kov::wayland {

// The message in lines of at most `columns` characters: broken at spaces where a word fits,
// inside a word where none does, and at line breaks in the message.
std::vector<std::string> WrapMessage(std::string_view message, int columns);

// A width x height picture with the message in light text on black, wrapped to fit; lines past
// the bottom are left out.
SharedPixels DrawMessage(std::string_view message, int width, int height);

} // namespace kov::wayland
