#pragma once
// Tells which of the 18 frames a screenshot of the window shows.

#include "XSession.h"

#include <vector>

namespace kov::test {

class FrameMatcher {
public:
    FrameMatcher(); // decodes the embedded frames once

    // The slot whose picture fills the window's inner area, or -1 if none does.
    int Identify(const Screenshot& shot) const;
    // True when the inner area shows the slot's picture pixel for pixel.
    bool ShowsExactly(const Screenshot& shot, int slot) const;

private:
    std::vector<std::vector<unsigned char>> frames_; // RGBX, 512 x 384
};

} // namespace kov::test
