#include "WaylandCursor.h"

#include "Upscale.h"
#include "WaylandSharedPixels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>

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

// The session's cursor theme at the size for the scale (an unset or empty theme is the default
// one); null where none can be read.
WlCursorTheme LoadTheme(int scale, wl_shm* shm)
{
    const char* name = std::getenv("XCURSOR_THEME");
    return WlCursorTheme(wl_cursor_theme_load(name != nullptr && *name != '\0' ? name : nullptr,
                                              CursorSize(std::getenv("XCURSOR_SIZE")) * scale, shm));
}

// Cursor sizes: the usual one where the session names none, and the range a theme's cursors
// come in (a size beyond it would only cost memory for every cursor of the theme).
constexpr int DefaultCursorSize = 24;
constexpr int SmallestCursorSize = 8;
constexpr int LargestCursorSize = 256;

} // namespace

int CursorSize(const char* setting)
{
    if (setting == nullptr) {
        return DefaultCursorSize;
    }
    const char* end = setting + std::strlen(setting);
    int size = 0;
    const auto [rest, error] = std::from_chars(setting, end, size);
    if (error != std::errc{} || rest != end || size <= 0) {
        return DefaultCursorSize;
    }
    return std::clamp(size, SmallestCursorSize, LargestCursorSize);
}

Cursor::Cursor(wl_compositor* compositor, wl_shm* shm) : shm_(shm), surface_(wl_compositor_create_surface(compositor))
{
}

void Cursor::Preload(int scale) noexcept
{
    if (std::exchange(preloadStarted_, true) || themeScale_ != 0) {
        return;
    }
    try {
        // libwayland's requests may come from any thread; the buffers' events come to the
        // window's own.
        preloaded_ = std::async(std::launch::async, LoadTheme, scale, shm_);
        preloadedScale_ = scale;
    } catch (const std::exception&) {
        // No thread for it: the theme is read when it is first needed.
    }
}

void Cursor::TakePreloaded() noexcept
{
    if (!preloaded_.valid()) {
        return;
    }
    theme_ = preloaded_.get();
    themeScale_ = preloadedScale_;
}

void Cursor::Show(wl_pointer* pointer, std::uint32_t serial, int scale) noexcept
{
    TakePreloaded();
    if (scale != scale_) {
        Draw(scale);
    }
    wl_pointer_set_cursor(pointer, serial, surface_.get(), hotX_, hotY_);
}

void Cursor::Draw(int scale) noexcept
{
    // The theme loaded for another scale stays until its image is off the surface: its buffers
    // are the theme's own.
    WlCursorTheme previous;
    if (themeScale_ != scale) {
        previous = std::move(theme_);
    }
    if (wl_cursor_image* image = ThemeImage(scale)) {
        Commit(wl_cursor_image_get_buffer(image), scale);
        hotX_ = static_cast<int>(image->hotspot_x) / scale;
        hotY_ = static_cast<int>(image->hotspot_y) / scale;
        return;
    }
    try {
        DrawArrow(scale);
    } catch (const std::exception&) {
        return; // no memory for the arrow: the pointer keeps the image it has
    }
    Commit(arrow_.get(), scale);
    hotX_ = 0;
    hotY_ = 0;
}

wl_cursor_image* Cursor::ThemeImage(int scale)
{
    if (themeScale_ != scale) {
        // The theme's cursors at the size for the scale, shown at the buffer scale: as sharp as
        // the output shows them, as large as the desktop's cursor elsewhere.
        theme_ = LoadTheme(scale, shm_);
        themeScale_ = scale;
    }
    if (!theme_) {
        return nullptr;
    }
    wl_cursor* cursor = wl_cursor_theme_get_cursor(theme_.get(), "left_ptr");
    if (cursor == nullptr) {
        cursor = wl_cursor_theme_get_cursor(theme_.get(), "default");
    }
    if (cursor == nullptr || cursor->image_count == 0) {
        return nullptr;
    }
    // A buffer must come in whole pixels of the window at its scale.
    wl_cursor_image* image = cursor->images[0];
    const auto whole = static_cast<std::uint32_t>(scale);
    return image->width % whole == 0 && image->height % whole == 0 ? image : nullptr;
}

void Cursor::DrawArrow(int scale)
{
    std::array<std::uint32_t, std::size_t{ArrowWidth} * ArrowHeight> arrow{};
    for (std::size_t y = 0; y < Arrow.size(); ++y) {
        for (std::size_t x = 0; x < ArrowWidth; ++x) {
            const char c = Arrow[y][x];
            arrow[y * ArrowWidth + x] = c == '#' ? Outline : c == '.' ? Fill : 0;
        }
    }
    SharedPixels image(ArrowWidth * scale, ArrowHeight * scale);
    Upscale(reinterpret_cast<const std::uint8_t*>(arrow.data()), {ArrowWidth, ArrowHeight}, scale,
            reinterpret_cast<std::uint8_t*>(image.Pixels()));
    arrow_ = image.MakeBuffer(shm_, 0, 0, image.Width(), image.Height(), WL_SHM_FORMAT_ARGB8888);
}

void Cursor::Commit(wl_buffer* buffer, int scale)
{
    // The cursor surface of a compositor without buffer scales stays at scale 1.
    if (wl_surface_get_version(surface_.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        wl_surface_set_buffer_scale(surface_.get(), scale);
    }
    wl_surface_attach(surface_.get(), buffer, 0, 0);
    constexpr std::int32_t Whole = std::numeric_limits<std::int32_t>::max();
    wl_surface_damage(surface_.get(), 0, 0, Whole, Whole);
    wl_surface_commit(surface_.get());
    scale_ = scale;
}

} // namespace kov::wayland
