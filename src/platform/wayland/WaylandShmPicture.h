#pragma once
// The window's pictures: decoded straight into shared memory on the worker threads, handed to
// the compositor as wl_buffers on the main thread the first time each is shown at a scale.

#include "Picture.h"
#include "JpegDecoder.h"
#include "WaylandSharedPixels.h"

#include <map>
#include <memory>
#include <optional>
#include <span>

namespace kov::wayland {

class ShmPicture final : public Picture {
public:
    // A picture of the window `owner`; `prepared`, when given, is it at `preparedScale` already.
    ShmPicture(const void* owner, SharedPixels pixels, std::optional<SharedPixels> prepared, int preparedScale);

    const void* Owner() const { return owner_; }
    int Width() const { return pixels_.Width(); }
    int Height() const { return pixels_.Height(); }
    // The picture as made for the output scale: itself at scale 1, else the one made with it
    // for that scale; nullptr when there is none.
    const SharedPixels* Prepared(int scale) const;
    // The picture for the output scale, made now.
    SharedPixels At(int scale) const;

private:
    const void* owner_;
    SharedPixels pixels_;
    std::optional<SharedPixels> prepared_;
    int preparedScale_;
};

// Decodes the JPEG picture into shared memory, and when prepareScale is above 1 also makes the
// picture at that scale (on the calling thread, so that showing it costs nothing later). Safe on
// several threads at once.
PictureRef DecodePicture(const void* owner, std::span<const unsigned char> jpeg, JpegDecoder& decoder,
                         int prepareScale);
// A picture of pixels drawn by the program itself.
PictureRef MakePicture(const void* owner, SharedPixels pixels, int prepareScale);

// The wl_buffers of the pictures shown so far, at the output scale in force: each picture is
// scaled and handed to the compositor once, not at every showing. Main thread only.
class PictureBuffers {
public:
    // Buffers show at most the visible area (logical pixels) of a picture, from its top-left.
    PictureBuffers(wl_shm* shm, int visibleWidth, int visibleHeight);

    // The buffer of the picture at the scale (which drops every buffer of another scale).
    wl_buffer* For(const PictureRef& picture, int scale);

private:
    struct Entry {
        std::weak_ptr<const Picture> picture;
        WlBuffer buffer;
    };

    wl_shm* shm_;
    int visibleWidth_;
    int visibleHeight_;
    int scale_ = 0;
    std::map<const Picture*, Entry> entries_;
};

} // namespace kov::wayland
