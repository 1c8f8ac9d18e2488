/*
 * Hands out, by file number from 1, the frame pictures and one-line descriptions the build linked
 * into the program.
 */
#include "EmbeddedFrames.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" {
extern const unsigned char kov_embedded_frames[];
extern const std::uint32_t kov_embedded_frame_sizes[];
extern const char kov_embedded_descriptions[]; // ended by a zero byte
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
    // The pictures lie back to back, so a file starts after the sizes of all before it: file 3 at
    // sizes[0] + sizes[1].
    for (int file = 1; file < fileNumber; ++file) {
        offset += kov_embedded_frame_sizes[file - 1];
    }
    return {kov_embedded_frames + offset, kov_embedded_frame_sizes[fileNumber - 1]};
}

std::string_view EmbeddedDescription(int fileNumber)
{
    if (fileNumber < 1 || fileNumber > FrameCount) {
        throw std::out_of_range("no embedded description " + std::to_string(fileNumber));
    }
    std::string_view rest(kov_embedded_descriptions);
    // Each pass drops one line and its newline; a text with fewer lines than fileNumber throws.
    for (int line = 1; line < fileNumber; ++line) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            throw std::out_of_range("descriptions.txt has no line " + std::to_string(fileNumber));
        }
        rest.remove_prefix(end + 1);
    }
    // The last line may lack a newline: find then gives npos and substr keeps the rest.
    const std::string_view sentence = rest.substr(0, rest.find('\n'));
    // An empty line counts as missing, so no frame gets a blank description.
    if (sentence.empty()) {
        throw std::out_of_range("descriptions.txt has no line " + std::to_string(fileNumber));
    }
    return sentence;
}

} // namespace kov
