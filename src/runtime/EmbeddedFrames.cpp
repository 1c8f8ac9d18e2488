#include "EmbeddedFrames.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" {
extern const unsigned char kov_embedded_frames[];
extern const std::uint32_t kov_embedded_frame_sizes[];
}

namespace kov {

// The number of pictures in assets/frames, counted by the build.
static_assert(KOV_FRAME_COUNT == FrameCount, "assets/frames must hold FrameCount pictures, 01.jpg and on");

std::span<const unsigned char> EmbeddedFrame(int fileNumber)
{
    if (fileNumber < 1 || fileNumber > FrameCount) {
        throw std::out_of_range("no embedded frame file " + std::to_string(fileNumber));
    }
    std::size_t offset = 0;
    for (int file = 1; file < fileNumber; ++file) {
        offset += kov_embedded_frame_sizes[file - 1];
    }
    return {kov_embedded_frames + offset, kov_embedded_frame_sizes[fileNumber - 1]};
}

} // namespace kov
