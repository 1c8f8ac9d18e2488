/*
 * Wraps a GDI DIB section as a picture. The constructor asks for a 32-bit, top-down bitmap of the
 * given size and keeps the pointer to its pixels, which belong to the bitmap and go with it when
 * the destructor deletes it. Decode reads the JPEG's size, makes the bitmap, decodes BGRX straight
 * into its pixels and flushes GDI before returning it.
 */
#include "DibPicture.h"

#include "RuntimeError.h"

namespace kov::windows {

DibPicture::DibPicture(const void* owner, ImageSize size) : owner_(owner), size_(size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height; // top row first, as the decoder writes them
    info.bmiHeader.biPlanes = 1;
    // Four bytes a pixel make every row a multiple of four bytes, as DIB rows must be, so rows
    // need no padding.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr || bits == nullptr) {
        throw RuntimeError("not enough memory for a picture of " + std::to_string(size.width) + " x " +
                           std::to_string(size.height) + " pixels");
    }
    pixels_ = static_cast<std::uint8_t*>(bits);
}

DibPicture::~DibPicture()
{
    DeleteObject(bitmap_);
}

std::shared_ptr<const DibPicture> DibPicture::Decode(const void* owner, std::span<const unsigned char> jpeg,
                                                     JpegDecoder& decoder)
{
    const ImageSize size = decoder.Size(jpeg);
    auto picture = std::make_shared<DibPicture>(owner, size);
    decoder.DecodeInto(jpeg, PixelLayout::BGRX, size, picture->Pixels());
    // GDI reads the bits from now on; it must see them whole.
    GdiFlush();
    return picture;
}

} // namespace kov::windows
