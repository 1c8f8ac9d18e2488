#include "WaylandCursor.h"

#include "WaylandSharedMemory.h"

#include <array>
#include <exception>
#include <string_view>

namespace kov::wayland {

namespace {

// '#' outline, '.' fill, ' ' clear; the hot spot is the top-left pixel.
constexpr std::array<std::string_view, 20> Arrow{
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ", "#....#      ", "#.....#     ",
    "#......#    ", "#.......#   ", "#........#  ", "#.........# ", "#......#####", "#...#..#    ", "#..##..#    ",
    "#.# #..#    ", "##   #..#   ", "#    #..#   ", "      #..#  ", "      #..#  ", "       ##   ",
};
constexpr int ArrowWidth = 12;
constexpr int ArrowHeight = static_cast<int>(Arrow.size());

// Premultiplied ARGB: opaque black, opaque white, nothing.
constexpr std::uint32_t Outline = 0xff000000;
constexpr std::uint32_t Fill = 0xffffffff;

} // namespace

Cursor::Cursor(wl_compositor* compositor, wl_shm* shm) : shm_(shm), surface_(wl_compositor_create_surface(compositor))
{
}

void Cursor::Show(wl_pointer* pointer, std::uint32_t serial, int scale) noexcept
{
    if (scale != scale_) {
        try {
            Draw(scale);
        } catch (const std::exception&) {
            return; // no memory for the arrow: the pointer keeps the image it has
        }
    }
    wl_pointer_set_cursor(pointer, serial, surface_.get(), 0, 0);
}

void Cursor::Draw(int scale)
{
    SharedPixels image(ArrowWidth * scale, ArrowHeight * scale);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const char c = Arrow[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)];
            image.Pixels()[y * image.Width() + x] = c == '#' ? Outline : c == '.' ? Fill : 0;
        }
    }
    buffer_ = image.MakeBuffer(shm_, 0, 0, image.Width(), image.Height(), WL_SHM_FORMAT_ARGB8888);
    // The cursor surface of a compositor without buffer scales stays at scale 1.
    if (wl_surface_get_version(surface_.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        wl_surface_set_buffer_scale(surface_.get(), scale);
    }
    wl_surface_attach(surface_.get(), buffer_.get(), 0, 0);
    wl_surface_damage(surface_.get(), 0, 0, ArrowWidth, ArrowHeight);
    wl_surface_commit(surface_.get());
    scale_ = scale;
}

} // namespace kov::wayland
