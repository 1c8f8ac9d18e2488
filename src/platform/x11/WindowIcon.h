#pragma once
// The window's icon: the program's 64-pixel icon, built into the program as the words of an X
// window's _NET_WM_ICON property (made from the PNG when the program is built).

#include <cstdint>
#include <span>

namespace kov::x11 {

// Width, height, then width x height pixels as 0xAARRGGBB words (not premultiplied), row by row.
std::span<const std::uint32_t> WindowIconWords();

} // namespace kov::x11
