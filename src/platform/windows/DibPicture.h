#pragma once
// A picture as a device-independent bitmap (a DIB section): 32-bit pixels, top row first, in
// the program's memory, which GDI copies to the window. Made on the picture workers.

#include "JpegDecoder.h"
#include "Picture.h"

#include <cstdint>
#include <span>
#include <windows.h>

namespace kov::windows {

class DibPicture final : public Picture {
public:
    // An uninitialised picture of this size; throws RuntimeError when GDI has no room for it.
    DibPicture(const void* owner, ImageSize size);
    ~DibPicture() override;
    DibPicture(const DibPicture&) = delete;
    DibPicture& operator=(const DibPicture&) = delete;

    // The JPEG decoded into a new picture of the owner's.
    static std::shared_ptr<const DibPicture> Decode(const void* owner, std::span<const unsigned char> jpeg,
                                                    JpegDecoder& decoder);

    const void* Owner() const { return owner_; }
    HBITMAP Bitmap() const { return bitmap_; }
    ImageSize Size() const { return size_; }
    // B, G, R, X bytes a pixel, rows packed.
    std::uint8_t* Pixels() const { return pixels_; }

private:
    const void* owner_;
    ImageSize size_;
    HBITMAP bitmap_ = nullptr;
    std::uint8_t* pixels_ = nullptr;
};

} // namespace kov::windows
