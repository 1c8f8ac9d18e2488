#pragma once
// Tells which of the 18 frames a screenshot of the window shows.

#include "Screenshot.h"

#include <optional>
#include <vector>

namespace kov::test {

class FrameMatcher {
public:
    FrameMatcher(); // decodes the embedded frames once

    // The slot whose picture fills the window's inner area, or -1 if none does.
    int Identify(const Screenshot& shot) const;
    // True when the inner area shows the slot's picture pixel for pixel.
    bool ShowsExactly(const Screenshot& shot, int slot) const;

    struct Placement {
        int slot;
        int left; // the picture's top-left pixel in the screenshot
        int top;
    };
    // Where in the screenshot one of the frames is shown whole, each of its pixels as a block of
    // scale x scale screen pixels all exactly its colour; nullopt if none is.
    std::optional<Placement> Locate(const Screenshot& shot, int scale) const;
    // The slot whose picture's lower half is shown exactly where a picture was located before,
    // or -1: a pointer at the picture's top-left, which a compositor may draw into its output,
    // stays clear of that half.
    int SlotBelowThePointer(const Screenshot& shot, const Placement& where, int scale) const;

private:
    bool ShownAt(const Screenshot& shot, int slot, int left, int top, int scale, int step, int firstRow = 0) const;

    std::vector<std::vector<unsigned char>> frames_; // RGBX, 512 x 384
};

} // namespace kov::test
