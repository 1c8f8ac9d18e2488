#pragma once
// Decodes baseline JPEG data into 32-bit pixels with libjpeg-turbo's TurboJPEG API.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace kov {

// The byte order of a 32-bit pixel in memory, as the screen takes it.
enum class PixelLayout { BGRX, RGBX, XBGR, XRGB };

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

private:
    struct HandleDeleter {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, HandleDeleter> handle_;
};

} // namespace kov
