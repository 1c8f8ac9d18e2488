#include "X11Pictures.h"

#include "PlatformWindow.h"
#include "SharedMemoryImage.h"
#include "Upscale.h"

#include <xcb/shm.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kov::x11 {

namespace {

// The fixed part of a PutImage request, in bytes.
constexpr std::size_t PutImageHeaderBytes = 24;
// The most a PutImage request carries, even where the server takes more: the workers share the
// connection with the window, whose requests must not wait behind a whole picture.
constexpr std::size_t BandBytes = std::size_t{256} * 1024;

// Memory for a picture to share with the X server; none where the system has no memory file
// for it (no descriptor left, a file size limit): the picture goes over the connection then.
std::optional<SharedMemoryImage> MemoryToShare(ImageSize size)
{
    try {
        return SharedMemoryImage(size);
    } catch (const SharedMemoryError&) {
        return std::nullopt;
    }
}

// Pixmaps made from memory files need MIT-SHM 1.2 with shared pixmaps in Z format.
bool ServerSharesPixmaps(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    const XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    return version != nullptr && version->shared_pixmaps != 0 && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP &&
           (version->major_version > 1 || version->minor_version >= 2);
}

XcbReply<xcb_generic_error_t> Check(xcb_connection_t* connection, xcb_void_cookie_t request)
{
    return XcbReply<xcb_generic_error_t>(xcb_request_check(connection, request));
}

} // namespace

X11Picture::X11Picture(std::weak_ptr<const XcbConnection> connection, xcb_pixmap_t pixmap, ImageSize size)
    : connection_(std::move(connection)), origin_(connection_.lock().get()), pixmap_(pixmap), size_(size)
{
}

X11Picture::~X11Picture()
{
    if (const auto connection = connection_.lock(); connection && !connection->Broken()) {
        xcb_free_pixmap(connection->Get(), pixmap_);
        xcb_flush(connection->Get());
    }
}

X11PictureMaker::X11PictureMaker(std::shared_ptr<const XcbConnection> connection, const ScreenFormat& format, int scale)
    : connection_(std::move(connection)),
      format_(format),
      scale_(scale),
      maximumRequestBytes_(std::min(std::size_t{xcb_get_maximum_request_length(connection_->Get())} * 4, BandBytes)),
      sharesMemory_(format_.TakesDecodedPixels() && ServerSharesPixmaps(connection_->Get()))
{
}

PictureRef X11PictureMaker::Make(std::span<const unsigned char> jpeg, JpegDecoder& decoder)
{
    const ImageSize size = decoder.Size(jpeg);
    const ImageSize shown{size.width * scale_, size.height * scale_};
    if (shown.width > UINT16_MAX || shown.height > UINT16_MAX) {
        throw RuntimeError("a picture is too large for the X server");
    }
    if (sharesMemory_.load()) {
        if (std::optional<SharedMemoryImage> shared = MemoryToShare(shown)) {
            // The file descriptor goes to the server with the attach request (XCB closes it once
            // sent); the mapping is ours until the image goes, the server keeps its own.
            auto* pixels = reinterpret_cast<std::uint8_t*>(shared->Pixels());
            DecodeScaled(jpeg, decoder, size, pixels);
            if (const xcb_pixmap_t pixmap = ShareAsPixmap(shared->ReleaseFd(), shown); pixmap != XCB_NONE) {
                return Wrap(pixmap, shown);
            }
            // The server cannot map our memory (a sandbox, a display over the network): this
            // picture and the rest go over the connection, starting from the pixels decoded.
            sharesMemory_.store(false);
            return Wrap(Upload(pixels, shown), shown);
        }
    }
    const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(shown.Bytes());
    DecodeScaled(jpeg, decoder, size, pixels.get());
    return FromPixels(pixels.get(), shown);
}

PictureRef X11PictureMaker::FromPixels(const std::uint8_t* pixels, ImageSize size) const
{
    if (format_.TakesDecodedPixels()) {
        return Wrap(Upload(pixels, size), size);
    }
    std::vector<std::uint8_t> rows(format_.RowBytes(size.width) * static_cast<std::size_t>(size.height));
    format_.Convert(pixels, size, rows.data());
    return Wrap(Upload(rows.data(), size), size);
}

void X11PictureMaker::DecodeScaled(std::span<const unsigned char> jpeg, JpegDecoder& decoder, ImageSize size,
                                   std::uint8_t* pixels) const
{
    if (scale_ == 1) {
        decoder.DecodeInto(jpeg, PixelLayout::BGRX, size, pixels);
        return;
    }
    const DecodedImage decoded = decoder.Decode(jpeg, PixelLayout::BGRX);
    Upscale(decoded.pixels.get(), size, scale_, pixels);
}

xcb_pixmap_t X11PictureMaker::ShareAsPixmap(int memoryFile, ImageSize size) const
{
    xcb_connection_t* xcb = connection_->Get();
    const xcb_shm_seg_t segment = xcb_generate_id(xcb);
    const xcb_void_cookie_t attach = xcb_shm_attach_fd_checked(xcb, segment, memoryFile, 0);
    const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
    const xcb_void_cookie_t create = xcb_shm_create_pixmap_checked(
        xcb, pixmap, connection_->Screen().root, static_cast<std::uint16_t>(size.width),
        static_cast<std::uint16_t>(size.height), format_.Depth(), segment, 0);
    // The checks below find their answers here: a server that has stopped fails the picture
    // instead of holding its worker for ever.
    connection_->AwaitAnswers();
    const auto attachError = Check(xcb, attach);
    const auto createError = Check(xcb, create);
    if (!attachError) {
        // The pixmap holds on to the memory by itself; the segment's name is not needed.
        xcb_shm_detach(xcb, segment);
    }
    if (!createError && attachError) {
        xcb_free_pixmap(xcb, pixmap); // not expected: made from a segment that failed
    }
    xcb_flush(xcb);
    return attachError || createError ? XCB_NONE : pixmap;
}

xcb_pixmap_t X11PictureMaker::Upload(const std::uint8_t* rows, ImageSize size) const
{
    xcb_connection_t* xcb = connection_->Get();
    const std::size_t rowBytes = format_.RowBytes(size.width);
    const std::size_t bandRows = std::clamp<std::size_t>((maximumRequestBytes_ - PutImageHeaderBytes) / rowBytes, 1,
                                                         static_cast<std::size_t>(size.height));
    const auto width = static_cast<std::uint16_t>(size.width);

    const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
    std::vector<xcb_void_cookie_t> requests{xcb_create_pixmap_checked(
        xcb, format_.Depth(), pixmap, connection_->Screen().root, width, static_cast<std::uint16_t>(size.height))};
    const XcbGc gc(xcb, xcb_generate_id(xcb));
    requests.push_back(xcb_create_gc_checked(xcb, gc.Id(), pixmap, 0, nullptr));
    for (std::size_t top = 0; top < static_cast<std::size_t>(size.height); top += bandRows) {
        const std::size_t band = std::min(bandRows, static_cast<std::size_t>(size.height) - top);
        requests.push_back(xcb_put_image_checked(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc.Id(), width,
                                                 static_cast<std::uint16_t>(band), 0, static_cast<std::int16_t>(top), 0,
                                                 format_.Depth(), static_cast<std::uint32_t>(band * rowBytes),
                                                 rows + top * rowBytes));
    }
    // One round trip answers them all, at most AnswerWait long; the first error says why.
    connection_->AwaitAnswers();
    XcbReply<xcb_generic_error_t> error;
    for (const xcb_void_cookie_t request : requests) {
        auto failed = Check(xcb, request);
        if (failed && !error) {
            error = std::move(failed);
        }
    }
    if (error) {
        xcb_free_pixmap(xcb, pixmap);
        xcb_flush(xcb);
        throw RuntimeError("the X server cannot keep a picture (X error " + std::to_string(error->error_code) + ")");
    }
    return pixmap;
}

PictureRef X11PictureMaker::Wrap(xcb_pixmap_t pixmap, ImageSize size) const
{
    return std::make_shared<const X11Picture>(connection_, pixmap, size);
}

} // namespace kov::x11
