#pragma once
// Pictures in shared memory that the compositor maps and reads directly, and the wl_buffers
// made from them.

#include "SharedMemoryImage.h"
#include "WaylandHandles.h"

#include <cstdint>

namespace kov::wayland {

// An XRGB8888 image in shared memory (see SharedMemoryImage), whose failures are the window's:
// where the system has no memory for it, it throws RuntimeError naming the step that failed.
class SharedPixels {
public:
    using Access = SharedMemoryImage::Access;

    // A new image of the given size, all zero (black), mapped for drawing or to be filled with
    // writes only.
    SharedPixels(int width, int height, Access access = Access::Mapped);

    int Width() const { return image_.Size().width; }
    int Height() const { return image_.Size().height; }

    // The pixels while mapped, nullptr after Unmap.
    std::uint32_t* Pixels() const { return image_.Pixels(); }
    void Unmap() { image_.Unmap(); }
    // Fills the rectangles (in the image's pixels) with their colours: mapped or not.
    void Fill(std::span<const FilledRect> rects);

    // The image with every pixel as a scale x scale block: a new image, written and not mapped.
    SharedPixels Upscaled(int scale) const;

    // A wl_buffer over the part (left, top, width, height) of the image, through a pool that
    // is released at once (the buffer keeps what it needs). ARGB8888 for an image with alpha.
    WlBuffer MakeBuffer(wl_shm* shm, int left, int top, int width, int height,
                        std::uint32_t format = WL_SHM_FORMAT_XRGB8888) const;
    WlBuffer MakeBuffer(wl_shm* shm) const { return MakeBuffer(shm, 0, 0, Width(), Height()); }

private:
    explicit SharedPixels(SharedMemoryImage image) : image_(std::move(image)) {}

    SharedMemoryImage image_;
};

} // namespace kov::wayland
