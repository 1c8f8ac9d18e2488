/*
 * Runs each step on the shared-memory image so that a SharedMemoryError comes out as RuntimeError,
 * and makes wl_buffers over part of the image through a pool that lives only for the call.
 */
#include "WaylandSharedPixels.h"

#include "RuntimeError.h"

#include <string>

namespace kov::wayland {

namespace {

// Does the step on the shared memory; a failure of the system becomes the window's error.
template <typename Step>
auto Failing(Step step)
{
    try {
        return step();
    } catch (const SharedMemoryError& error) {
        throw RuntimeError(std::string("no shared memory for a picture: ") + error.what());
    }
}

} // namespace

SharedPixels::SharedPixels(int width, int height, Access access)
    : image_(Failing([&] {
          return SharedMemoryImage({width, height}, access);
      }))
{
}

void SharedPixels::Fill(std::span<const FilledRect> rects)
{
    Failing([&] { image_.Fill(rects); });
}

SharedPixels SharedPixels::Upscaled(int scale) const
{
    // The upscaled image goes through the private constructor, so it is not mapped again here.
    return SharedPixels(Failing([&] { return image_.Upscaled(scale); }));
}

WlBuffer SharedPixels::MakeBuffer(wl_shm* shm, int left, int top, int width, int height, std::uint32_t format) const
{
    const WlShmPool pool(wl_shm_create_pool(shm, image_.Fd(), static_cast<std::int32_t>(image_.Bytes())));
    // Four bytes per pixel, so a row's stride comes from the whole image's width, not the part's.
    // For example, left 10, top 2 on a 100-pixel-wide image gives stride 400 and offset 2 × 400 +
    // 10 × 4 = 840.
    const int stride = Width() * 4;
    return WlBuffer(wl_shm_pool_create_buffer(pool.get(), top * stride + left * 4, width, height, stride, format));
}

} // namespace kov::wayland
