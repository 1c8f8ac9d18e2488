#pragma once
// Pixels as a display shows them, read back by a test.

#include "WindowLook.h"

#include <cstddef>
#include <vector>

namespace kov::test {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // 3 bytes a pixel, rows packed

    Rgb At(int x, int y) const
    {
        const unsigned char* p =
            &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

} // namespace kov::test
