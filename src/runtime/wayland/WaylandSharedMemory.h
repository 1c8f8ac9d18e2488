#pragma once
// Pixels in anonymous shared memory (a memfd) that the compositor maps and reads directly, and
// the wl_buffers made from it.

#include "WaylandHandles.h"

#include <cstddef>
#include <cstdint>

namespace kov::wayland {

// An XRGB8888 image (little-endian: B, G, R, X in memory) in its own memfd, rows packed. The
// process keeps it mapped only while it draws into it, or not at all when it fills it with
// writes: pages it has never mapped, or no longer maps, count against the compositor's memory,
// which maps them to show them, not this program's.
class SharedPixels {
public:
    enum class Access { Mapped, Written };

    // A new image of the given size, all zero (black), mapped for drawing or to be filled with
    // writes only. Throws RuntimeError when the system has no memory for it.
    SharedPixels(int width, int height, Access access = Access::Mapped);
    ~SharedPixels();
    SharedPixels(SharedPixels&& other) noexcept;
    SharedPixels& operator=(SharedPixels&&) = delete;
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t Bytes() const;

    // The pixels while mapped, nullptr after Unmap.
    std::uint32_t* Pixels() const { return pixels_; }
    void Unmap();
    // Fills the rectangle (in the image's pixels) with the colour, by writes: mapped or not.
    void Fill(int left, int top, int width, int height, std::uint32_t colour);

    // The image with every pixel as a scale x scale block: a new image, written and not mapped.
    // Reads this one through a mapping of its own when it is no longer mapped.
    SharedPixels Upscaled(int scale) const;

    // A wl_buffer over the part (left, top, width, height) of the image, through a pool that
    // is released at once (the buffer keeps what it needs). ARGB8888 for an image with alpha.
    WlBuffer MakeBuffer(wl_shm* shm, int left, int top, int width, int height,
                      std::uint32_t format = WL_SHM_FORMAT_XRGB8888) const;
    WlBuffer MakeBuffer(wl_shm* shm) const { return MakeBuffer(shm, 0, 0, width_, height_); }

private:
    // Writes the bytes at the offset, throwing RuntimeError when it cannot.
    void Write(std::size_t offset, const void* bytes, std::size_t size);

    int width_;
    int height_;
    UniqueFd fd_;
    std::uint32_t* pixels_ = nullptr;
};

} // namespace kov::wayland
