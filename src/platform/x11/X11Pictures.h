#pragma once
// The pictures kept in the X server as pixmaps in the screen's own format, so that putting one
// on show is a copy inside the server. Where the server takes shared memory (MIT-SHM 1.2) and
// the screen stores pixels as they are decoded, each picture is decoded straight into memory
// that becomes the pixmap: nothing crosses the connection, and the program lets go of the
// memory as soon as the server has it. Otherwise the pixels go over the connection, converted
// to the screen's format where it differs.

#include "Picture.h"
#include "RuntimeError.h"
#include "JpegDecoder.h"
#include "ScreenFormat.h"
#include "XcbConnection.h"

#include <atomic>
#include <memory>
#include <span>

namespace kov::x11 {

// One picture as a pixmap of the screen's depth, at the display's scale.
class X11Picture final : public Picture {
public:
    X11Picture(std::weak_ptr<const XcbConnection> connection, xcb_pixmap_t pixmap, ImageSize size);
    // Frees the pixmap while the connection lasts; closing the connection frees it otherwise.
    ~X11Picture() override;
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    xcb_pixmap_t Pixmap() const { return pixmap_; }
    ImageSize Size() const { return size_; }
    // The connection the picture lives on.
    const XcbConnection* Owner() const { return origin_; }

private:
    std::weak_ptr<const XcbConnection> connection_;
    const XcbConnection* origin_;
    xcb_pixmap_t pixmap_;
    ImageSize size_;
};

// Makes the pictures; safe to use from several threads at once.
class X11PictureMaker {
public:
    // Asks the server what it takes: call on the thread that made the connection, before any
    // worker starts. Every picture pixel becomes a block of scale x scale pixmap pixels.
    X11PictureMaker(std::shared_ptr<const XcbConnection> connection, const ScreenFormat& format, int scale);

    // Decodes the JPEG data into a new pixmap. Throws JpegError for damaged data, DisplayLost
    // when the connection breaks, RuntimeError when the server cannot keep the picture.
    PictureRef Make(std::span<const unsigned char> jpeg, JpegDecoder& decoder);

    // A picture of pixels the program has drawn itself (B, G, R, X bytes, rows packed, at the
    // display's scale already), over the connection. Throws DisplayLost when the connection
    // breaks, RuntimeError when the server cannot keep the picture.
    PictureRef FromPixels(const std::uint8_t* pixels, ImageSize size) const;

private:
    // Decodes into pixels of B, G, R, X bytes at the display's scale (size: the picture's own).
    void DecodeScaled(std::span<const unsigned char> jpeg, JpegDecoder& decoder, ImageSize size,
                      std::uint8_t* pixels) const;
    // The pixmap of pixels decoded into shared memory; XCB_NONE if the server cannot take it.
    xcb_pixmap_t ShareAsPixmap(int memoryFile, ImageSize size) const;
    // A pixmap filled with the image rows over the connection, in requests of bearable length.
    xcb_pixmap_t Upload(const std::uint8_t* rows, ImageSize size) const;
    PictureRef Wrap(xcb_pixmap_t pixmap, ImageSize size) const;

    std::shared_ptr<const XcbConnection> connection_;
    ScreenFormat format_;
    int scale_;
    std::size_t maximumRequestBytes_;
    std::atomic<bool> sharesMemory_;
};

} // namespace kov::x11
