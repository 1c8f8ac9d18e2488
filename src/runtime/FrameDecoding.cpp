#include "FrameDecoding.h"

#include "EmbeddedFrames.h"

#include <string>

namespace kov {

namespace {

// Worker w decodes files w + 1, w + 1 + Workers, ... so the load is even whatever the sizes.
std::vector<DecodedImage> DecodeShare(int worker, int workers, PixelLayout layout)
{
    JpegDecoder decoder;
    std::vector<DecodedImage> images;
    for (int file = worker + 1; file <= EmbeddedFrameCount; file += workers) {
        try {
            images.push_back(decoder.Decode(EmbeddedFrame(file), layout));
        } catch (const JpegError& error) {
            throw JpegError("picture " + std::to_string(file) + " of " + std::to_string(EmbeddedFrameCount) +
                            " cannot be shown: " + error.what());
        }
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
    std::vector<std::vector<DecodedImage>> shares;
    for (auto& worker : workers_) {
        shares.push_back(worker.get());
    }
    std::vector<DecodedImage> images(EmbeddedFrameCount);
    for (int file = 1; file <= EmbeddedFrameCount; ++file) {
        const int worker = (file - 1) % Workers;
        const int index = (file - 1) / Workers;
        images[static_cast<std::size_t>(file - 1)] = std::move(shares[worker][index]);
    }
    return images;
}

} // namespace kov
