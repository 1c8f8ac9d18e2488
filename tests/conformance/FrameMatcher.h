#pragma once
// Tells which of the 18 frames a screenshot of the window shows.

#include "Screenshot.h"

#include <limits>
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
    // Where one of the frames is shown unscaled with its centre between two columns of the
    // screenshot (from included, to not), as far as it lies between them: its pixels there
    // exact, those beyond them left unchecked, so that a picture cut off at either column is
    // found too (its left then lies left of `from`); nullopt if none is.
    std::optional<Placement> LocateBetween(const Screenshot& shot, int from, int to) const;
    // The slot whose picture's lower half is shown exactly where a picture was located before,
    // or -1: a pointer at the picture's top-left, which a compositor may draw into its output,
    // stays clear of that half.
    int SlotBelowThePointer(const Screenshot& shot, const Placement& where, int scale) const;

private:
    // Every step-th picture pixel from the given row down, in the screen's columns [from, to),
    // against its block on the screen.
    bool ShownAt(const Screenshot& shot, int slot, int left, int top, int scale, int step, int firstRow = 0,
                 int from = 0, int to = std::numeric_limits<int>::max()) const;
    // Locate and LocateBetween: a picture in the columns [from, to), whole or cut off at them.
    std::optional<Placement> Find(const Screenshot& shot, int scale, int from, int to, bool whole) const;

    std::vector<std::vector<unsigned char>> frames_; // RGBX, 512 x 384
};

} // namespace kov::test
