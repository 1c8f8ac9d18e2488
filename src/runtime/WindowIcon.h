#pragma once
// The window's icon: the program's 64-pixel icon, built into the program as PNG.

#include <cstdint>
#include <optional>
#include <vector>

namespace kov {

struct WindowIconPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // 0xAARRGGBB, not premultiplied, rows top to bottom
};

// The icon's pixels; nullopt if it cannot be decoded (the window then goes without).
std::optional<WindowIconPixels> LoadWindowIcon();

} // namespace kov
