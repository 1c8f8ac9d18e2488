#pragma once
// Pixels as a display shows them, read back by a test.

#include "WindowLook.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov::test {

// The colour of an XRGB8888 pixel, as the back ends draw the error's message.
inline Rgb ColourOfXrgb(std::uint32_t pixel)
{
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // 3 bytes a pixel, rows packed

    Rgb At(int x, int y) const
    {
        const unsigned char* p = &rgb[Offset(x, y)];
        return {p[0], p[1], p[2]};
    }
    void Set(int x, int y, Rgb colour)
    {
        unsigned char* p = &rgb[Offset(x, y)];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }

private:
    std::size_t Offset(int x, int y) const
    {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
};

} // namespace kov::test
