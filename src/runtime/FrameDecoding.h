#pragma once
// Decodes the embedded frame pictures on worker threads, so that decoding overlaps with
// the start of SDL and the creation of the window.

#include "JpegDecoder.h"

#include <future>
#include <vector>

namespace kov {

// Decodes embedded frame file number `file`; a damaged picture is reported by its number.
DecodedImage DecodeEmbeddedFrame(JpegDecoder& decoder, int file, PixelLayout layout);
// The error that reports embedded frame file number `file` as damaged.
JpegError DamagedFrame(int file, const JpegError& error);

class FrameDecoding {
public:
    // Starts decoding every embedded frame file into the given pixel layout.
    explicit FrameDecoding(PixelLayout layout);

    // Waits for the workers; element i is embedded file i + 1. Rethrows a worker's error.
    std::vector<DecodedImage> Take();

private:
    // Futures from std::async: destroying one waits for its worker, so none outlives this object.
    static constexpr int Workers = 2;
    std::vector<std::future<std::vector<DecodedImage>>> workers_;
};

} // namespace kov
