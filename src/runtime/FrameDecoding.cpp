/*
 * Decodes every embedded frame on parallel workers. The constructor gives WorkerShares a job that
 * runs DecodeShare with the chosen layout. Each worker decodes its interleaved share with its own
 * decoder and turns a JpegError into one that names the file.
 */
#include "FrameDecoding.h"

#include "EmbeddedFrames.h"

#include <string>

namespace kov {

JpegError DamagedFrame(int file, const JpegError& error)
{
    return JpegError("picture " + std::to_string(file) + " of " + std::to_string(EmbeddedFrameCount) +
                     " cannot be shown: " + error.what());
}

namespace {

// Worker w decodes files w + 1, w + 1 + workers, ...
std::vector<DecodedImage> DecodeShare(int worker, int workers, PixelLayout layout)
{
    JpegDecoder decoder;
    std::vector<DecodedImage> images;
    // With two workers, worker 0 decodes files 1, 3, 5, … and worker 1 decodes files 2, 4, 6, …. A
    // worker whose first file is past EmbeddedFrameCount returns an empty vector.
    for (int file = worker + 1; file <= EmbeddedFrameCount; file += workers) {
        try {
            images.push_back(decoder.Decode(EmbeddedFrame(file), layout));
        } catch (const JpegError& error) {
            throw DamagedFrame(file, error);
        }
    }
    return images;
}

} // namespace

FrameDecoding::FrameDecoding(PixelLayout layout)
    : workers_([layout](int worker, int workers) { return DecodeShare(worker, workers, layout); })
{
}

} // namespace kov
