#include "FrameDecoding.h"

#include "EmbeddedFrames.h"
#include "WorkerShares.h"

#include <string>

namespace kov {

JpegError DamagedFrame(int file, const JpegError& error)
{
    return JpegError("picture " + std::to_string(file) + " of " + std::to_string(EmbeddedFrameCount) +
                     " cannot be shown: " + error.what());
}

DecodedImage DecodeEmbeddedFrame(JpegDecoder& decoder, int file, PixelLayout layout)
{
    try {
        return decoder.Decode(EmbeddedFrame(file), layout);
    } catch (const JpegError& error) {
        throw DamagedFrame(file, error);
    }
}

namespace {

// Worker w decodes files w + 1, w + 1 + Workers, ... so the load is even whatever the sizes.
std::vector<DecodedImage> DecodeShare(int worker, int workers, PixelLayout layout)
{
    JpegDecoder decoder;
    std::vector<DecodedImage> images;
    for (int file = worker + 1; file <= EmbeddedFrameCount; file += workers) {
        images.push_back(DecodeEmbeddedFrame(decoder, file, layout));
    }
    return images;
}

} // namespace

FrameDecoding::FrameDecoding(PixelLayout layout)
{
    for (int worker = 0; worker < Workers; ++worker) {
        workers_.push_back(std::async(std::launch::async, DecodeShare, worker, Workers, layout));
    }
}

std::vector<DecodedImage> FrameDecoding::Take()
{
    return InFileOrder(workers_, EmbeddedFrameCount);
}

} // namespace kov
