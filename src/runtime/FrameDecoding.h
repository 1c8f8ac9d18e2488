#pragma once
// Decodes the embedded frame pictures on worker threads, so that decoding overlaps with
// the start of SDL and the creation of the window.

#include "JpegDecoder.h"
#include "WorkerShares.h"

#include <vector>

namespace kov {

// The error that reports embedded frame file number `file` as damaged.
JpegError DamagedFrame(int file, const JpegError& error);

class FrameDecoding {
public:
    // Starts decoding every embedded frame file into the given pixel layout.
    explicit FrameDecoding(PixelLayout layout);

    // Waits for the workers; element i is embedded file i + 1. Rethrows a worker's error.
    std::vector<DecodedImage> Take() { return workers_.Take(); }

private:
    WorkerShares<DecodedImage> workers_;
};

} // namespace kov
