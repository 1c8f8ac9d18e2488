#pragma once
// The frame pictures built into the program: JPEG file N ("NN.jpg") is EmbeddedFrame(N), and
// EmbeddedDescription(N) the sentence that says what it shows (line N of descriptions.txt).

#include "WindowLayout.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace kov {

// The bytes of embedded JPEG file number fileNumber (1 to FrameCount); throws std::out_of_range
// otherwise.
std::span<const unsigned char> EmbeddedFrame(int fileNumber);

// The sentence that says what embedded file fileNumber (1 to FrameCount) shows, without its line
// end; throws std::out_of_range for any other number or a line the file does not have.
std::string_view EmbeddedDescription(int fileNumber);

} // namespace kov
