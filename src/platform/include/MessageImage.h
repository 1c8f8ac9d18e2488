#pragma once
// A message drawn as an image, for the error that the window shows until it is dismissed, in
// the same look on every display: light text on black, in a small bitmap font of the program's
// own (printable ASCII, 5 x 7 pixels in a 6 x 8 cell, every font pixel drawn as 2 x 2
// client-area pixels), so that no font library or display server font is needed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

// Pixels the program draws into: width x height of them, rows packed, each 0x00RRGGBB (B, G,
// R, X bytes in memory on a little-endian machine, as the pictures are decoded).
struct PixelCanvas {
    std::uint32_t* pixels;
    int width;
    int height;
};

// The message in lines of at most `columns` characters: broken at spaces where a word fits,
// inside a word where none does, and at line breaks in the message. Runs of spaces inside a
// line stay as they are: a message may line things up with them, and it then reads in the
// window as it does on standard error.
std::vector<std::string> WrapMessage(std::string_view message, int columns);

// Draws the message in light text over the canvas, which is black to begin with, wrapped to
// fit; lines past the bottom are left out. The canvas is in window pixels, `scale` of them to a
// client-area pixel each way: the text and its margins grow with the scale, each pixel of the
// text at scale 1 a scale x scale block.
void DrawMessage(std::string_view message, PixelCanvas canvas, int scale);

} // namespace kov
