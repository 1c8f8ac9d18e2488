#include "png_writer.h"

#include <stdexcept>
#include <string>

#include <png.h>

namespace kov::framegen {

namespace {

// Frees whatever libpng keeps for the image, on every way out.
class PngImage {
public:
    PngImage(int width, int height) {
        image_.version = PNG_IMAGE_VERSION;
        image_.width = static_cast<png_uint_32>(width);
        image_.height = static_cast<png_uint_32>(height);
        image_.format = PNG_FORMAT_RGB;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image& get() { return image_; }

private:
    png_image image_{};
};

} // namespace

void writePng(const std::filesystem::path& path, const Image& image) {
    PngImage png(image.width(), image.height());
    if (png_image_write_to_file(&png.get(), path.c_str(), 0, image.bytes().data(), image.width() * 3, nullptr) == 0) {
        throw std::runtime_error("cannot write " + path.string() + ": " + png.get().message);
    }
}

} // namespace kov::framegen
