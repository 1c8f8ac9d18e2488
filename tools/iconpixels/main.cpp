// iconpixels: turns a PNG icon into the words of an X window's _NET_WM_ICON property (width,
// height, then one 0xAARRGGBB word per pixel, row by row, in the machine's byte order), so that
// the program carries its icon ready to send and needs no PNG decoder at run time.
//
//   iconpixels ICON.png OUTPUT

#include <png.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// libpng's simplified reader, freed whatever happens.
struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON.png OUTPUT\n", argv[0]);
        return 2;
    }
    PngImage png;
    if (png_image_begin_read_from_file(&png.image, argv[1]) == 0) {
        std::fprintf(stderr, "iconpixels: %s: %s\n", argv[1], png.image.message);
        return 1;
    }
    // 0xAARRGGBB words are B, G, R, A bytes on a little-endian machine, A, R, G, B on a big-endian one.
    png.image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    std::vector<std::uint32_t> words{png.image.width, png.image.height};
    words.resize(2 + std::size_t{png.image.width} * png.image.height);
    if (png_image_finish_read(&png.image, nullptr, words.data() + 2, 0, nullptr) == 0) {
        std::fprintf(stderr, "iconpixels: %s: %s\n", argv[1], png.image.message);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
    if (!out.flush()) {
        std::fprintf(stderr, "iconpixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
