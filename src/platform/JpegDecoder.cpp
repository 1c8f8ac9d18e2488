#include "JpegDecoder.h"

#include <turbojpeg.h>

#include <string>

namespace kov {

namespace {

int TurboPixelFormat(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::BGRX: return TJPF_BGRX;
    case PixelLayout::RGBX: return TJPF_RGBX;
    case PixelLayout::XBGR: return TJPF_XBGR;
    case PixelLayout::XRGB: return TJPF_XRGB;
    }
    throw JpegError("unknown pixel layout");
}

} // namespace

void JpegDecoder::HandleDeleter::operator()(void* handle) const
{
    tjDestroy(handle);
}

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress())
{
    if (!handle_) {
        throw JpegError(std::string("cannot start the JPEG decoder: ") + tjGetErrorStr2(nullptr));
    }
}

ImageSize JpegDecoder::Size(std::span<const unsigned char> jpeg)
{
    ImageSize size;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle_.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), &size.width,
                            &size.height, &subsampling, &colorspace) != 0) {
        throw JpegError(std::string("bad JPEG header: ") + tjGetErrorStr2(handle_.get()));
    }
    return size;
}

void JpegDecoder::DecodeInto(std::span<const unsigned char> jpeg, PixelLayout layout, ImageSize size,
                             std::uint8_t* pixels)
{
    // Warnings (a truncated or damaged stream that still gives a picture) count as errors too:
    // a frame is either shown exactly as stored or not at all.
    if (tjDecompress2(handle_.get(), jpeg.data(), static_cast<unsigned long>(jpeg.size()), pixels, size.width,
                      size.width * 4, size.height, TurboPixelFormat(layout), TJFLAG_STOPONWARNING) != 0) {
        throw JpegError(std::string("cannot decode JPEG: ") + tjGetErrorStr2(handle_.get()));
    }
}

DecodedImage JpegDecoder::Decode(std::span<const unsigned char> jpeg, PixelLayout layout)
{
    const ImageSize size = Size(jpeg);
    // Left uninitialised, as the decoder writes every byte (Emscripten's libc++ has no
    // make_unique_for_overwrite yet).
    DecodedImage image{size.width, size.height, std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size.Bytes()])};
    DecodeInto(jpeg, layout, size, image.pixels.get());
    return image;
}

} // namespace kov
