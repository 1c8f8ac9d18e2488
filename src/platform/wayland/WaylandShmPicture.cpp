/*
 * Keeps each picture in unmapped shared memory, perhaps with a copy already upscaled for one
 * output scale. PictureBuffers turns a picture into a wl_buffer the first time it is asked for at
 * a scale. It keeps that buffer under the picture's address, checked against a weak pointer. The
 * upscaled copy is made on the decoding thread; the buffers are made on the main thread.
 */
#include "WaylandShmPicture.h"

#include <algorithm>

namespace kov::wayland {

ShmPicture::ShmPicture(const void* owner, SharedPixels pixels, std::optional<SharedPixels> prepared, int preparedScale)
    : owner_(owner), pixels_(std::move(pixels)), prepared_(std::move(prepared)), preparedScale_(preparedScale)
{
    // Neither needs to stay in this process's memory: the compositor maps them itself.
    pixels_.Unmap();
    if (prepared_) {
        prepared_->Unmap();
    }
}

const SharedPixels* ShmPicture::Prepared(int scale) const
{
    // At scale 1 the image itself is the buffer's source, whatever preparedScale_ holds.
    if (scale == 1) {
        return &pixels_;
    }
    // A copy made for scale 2 does not serve scale 3. The nullptr sends the caller to At, which
    // upscales anew.
    return prepared_ && preparedScale_ == scale ? &*prepared_ : nullptr;
}

SharedPixels ShmPicture::At(int scale) const
{
    return pixels_.Upscaled(scale);
}

PictureRef MakePicture(const void* owner, SharedPixels pixels, int prepareScale)
{
    std::optional<SharedPixels> prepared;
    // At 1 or below no copy is made. Prepared still answers scale 1 from pixels_ before looking at
    // preparedScale_.
    if (prepareScale > 1) {
        prepared.emplace(pixels.Upscaled(prepareScale));
    }
    return std::make_shared<const ShmPicture>(owner, std::move(pixels), std::move(prepared), prepareScale);
}

PictureRef DecodePicture(const void* owner, std::span<const unsigned char> jpeg, JpegDecoder& decoder, int prepareScale)
{
    const ImageSize size = decoder.Size(jpeg);
    SharedPixels pixels(size.width, size.height);
    // BGRX in memory is what WL_SHM_FORMAT_XRGB8888 means on a little-endian machine.
    decoder.DecodeInto(jpeg, PixelLayout::BGRX, size, reinterpret_cast<std::uint8_t*>(pixels.Pixels()));
    return MakePicture(owner, std::move(pixels), prepareScale);
}

PictureBuffers::PictureBuffers(wl_shm* shm, int visibleWidth, int visibleHeight)
    : shm_(shm), visibleWidth_(visibleWidth), visibleHeight_(visibleHeight)
{
}

wl_buffer* PictureBuffers::For(const PictureRef& picture, int scale)
{
    // Buffers made at one scale are the wrong size at another, so a change of scale drops them
    // all. scale_ starts at 0, so the first call clears an empty map.
    if (scale != scale_) {
        entries_.clear();
        scale_ = scale;
    }
    const auto found = entries_.find(picture.get());
    // The address alone is not enough: a new picture can reuse a freed one's address. Only a live
    // match with the same object is served from the map.
    if (found != entries_.end() && found->second.picture.lock() == picture) {
        return found->second.buffer.get();
    }
    // Entries of pictures gone since (none while the frames live) make room first.
    std::erase_if(entries_, [](const auto& entry) { return entry.second.picture.expired(); });

    const auto& shm = static_cast<const ShmPicture&>(*picture);
    // The cut is in logical pixels, then scaled. For example, an 800-pixel-wide picture, 640
    // visible, at scale 2 gives a buffer 1280 wide, taken from the top-left.
    const int width = std::min(shm.Width(), visibleWidth_) * scale;
    const int height = std::min(shm.Height(), visibleHeight_) * scale;
    WlBuffer buffer;
    if (const SharedPixels* ready = shm.Prepared(scale)) {
        buffer = ready->MakeBuffer(shm_, 0, 0, width, height);
    } else {
        // With no prepared copy, the upscaled image is a temporary made for this call alone.
        buffer = shm.At(scale).MakeBuffer(shm_, 0, 0, width, height);
    }
    // insert_or_assign replaces any entry still under this address.
    const auto made = entries_.insert_or_assign(picture.get(), Entry{picture, std::move(buffer)}).first;
    return made->second.buffer.get();
}

} // namespace kov::wayland
