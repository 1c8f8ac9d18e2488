#pragma once
// The frame pictures built into the program: JPEG file N ("NN.jpg") is EmbeddedFrame(N).

#include "WindowLayout.h"

#include <cstddef>
#include <span>

namespace kov {

// The bytes of embedded JPEG file number fileNumber (1 to FrameCount); throws std::out_of_range
// otherwise.
std::span<const unsigned char> EmbeddedFrame(int fileNumber);

} // namespace kov
