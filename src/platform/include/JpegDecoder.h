#pragma once
// Decodes baseline JPEG data into 32-bit pixels with libjpeg-turbo's TurboJPEG API.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace kov {

// The byte order of a 32-bit pixel in memory, as the screen takes it.
enum class PixelLayout { BGRX, RGBX, XBGR, XRGB };

struct ImageSize {
    int width = 0;
    int height = 0;
    std::size_t Bytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4; }
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> pixels; // width * height * 4 bytes, rows packed
};

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JpegDecoder {
public:
    JpegDecoder();
    DecodedImage Decode(std::span<const unsigned char> jpeg, PixelLayout layout);

    // The picture's size, from its header.
    ImageSize Size(std::span<const unsigned char> jpeg);
    // Decodes into pixels, size.Bytes() long, rows packed; size must be Size(jpeg).
    void DecodeInto(std::span<const unsigned char> jpeg, PixelLayout layout, ImageSize size, std::uint8_t* pixels);

private:
    struct HandleDeleter {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, HandleDeleter> handle_;
};

} // namespace kov
