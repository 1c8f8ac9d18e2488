#include "ServerPictures.h"

#include "EmbeddedFrames.h"
#include "FrameDecoding.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <cstdlib>
#include <utility>

namespace kov {

namespace {

// Pixel memory shared with the X server through a memory file. The file descriptor goes to the
// server with the attach request (XCB closes it once sent); the mapping is ours until destroyed.
class SharedPixels {
public:
    explicit SharedPixels(std::size_t bytes) : bytes_(bytes), fd_(memfd_create("kov-frame", MFD_CLOEXEC))
    {
        if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(bytes_)) != 0) {
            return;
        }
        // Populated at once: one call instead of a page fault for every 4 KiB the decoder writes.
        void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, 0);
        data_ = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
    }
    ~SharedPixels()
    {
        if (data_ != nullptr) {
            munmap(data_, bytes_);
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    std::uint8_t* Data() const { return data_; }
    // Hands the descriptor over (to XCB, which closes it).
    int ReleaseFd() { return std::exchange(fd_, -1); }

private:
    std::size_t bytes_;
    int fd_;
    std::uint8_t* data_ = nullptr;
};

const xcb_visualtype_t* FindVisual(const xcb_screen_t& screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem != 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

// The pixels as decoded (B, G, R, X bytes) are the screen's own only on 24-bit true colour with
// red in the high byte, stored 32 bits a pixel, least significant byte first.
bool TakesDecodedPixels(xcb_connection_t* connection, const xcb_screen_t& screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_visualtype_t* visual = FindVisual(screen, screen.root_visual);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen.root_depth != ServerPicture::Depth ||
        visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
        !ServerPicture::HasDecodedLayout(visual->red_mask, visual->green_mask, visual->blue_mask)) {
        return false;
    }
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0; xcb_format_next(&formats)) {
        if (formats.data->depth == ServerPicture::Depth) {
            return formats.data->bits_per_pixel == 32;
        }
    }
    return false;
}

// Pixmaps made from memory files need MIT-SHM 1.2 with shared pixmaps in Z format.
bool TakesSharedPixmaps(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    const bool usable = version != nullptr && version->shared_pixmaps != 0 &&
                        version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP &&
                        (version->major_version > 1 || version->minor_version >= 2);
    std::free(version);
    return usable;
}

bool Failed(xcb_connection_t* connection, xcb_void_cookie_t request)
{
    xcb_generic_error_t* error = xcb_request_check(connection, request);
    std::free(error);
    return error != nullptr;
}

// Decodes one frame into shared memory and asks the server to make it a pixmap; the requests are
// checked later. Null when the shared memory cannot be had.
ServerPictureRef UploadFrame(const std::shared_ptr<const ServerConnection>& connection, JpegDecoder& decoder,
                             int file, std::vector<xcb_void_cookie_t>& requests)
{
    const auto jpeg = EmbeddedFrame(file);
    const ImageSize size = decoder.Size(jpeg);
    SharedPixels pixels(size.Bytes());
    if (pixels.Data() == nullptr) {
        return nullptr;
    }
    decoder.DecodeInto(jpeg, PixelLayout::BGRX, size, pixels.Data());
    xcb_connection_t* xcb = connection->Get();
    const xcb_shm_seg_t segment = xcb_generate_id(xcb);
    requests.push_back(xcb_shm_attach_fd_checked(xcb, segment, pixels.ReleaseFd(), 0));
    const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
    requests.push_back(xcb_shm_create_pixmap_checked(xcb, pixmap, connection->Screen()->root,
                                                     static_cast<std::uint16_t>(size.width),
                                                     static_cast<std::uint16_t>(size.height), ServerPicture::Depth,
                                                     segment, 0));
    return std::make_shared<const ServerPicture>(connection, pixmap, size.width, size.height);
}

// Worker w makes the pixmaps of files w + 1, w + 1 + workers, ...
std::vector<ServerPictureRef> UploadShare(const std::shared_ptr<const ServerConnection>& connection, int worker,
                                          int workers)
{
    if (!connection->TakesPictures()) {
        return {};
    }
    xcb_connection_t* xcb = connection->Get();
    JpegDecoder decoder;
    std::vector<ServerPictureRef> pictures;
    std::vector<xcb_void_cookie_t> requests;
    for (int file = worker + 1; file <= EmbeddedFrameCount; file += workers) {
        try {
            pictures.push_back(UploadFrame(connection, decoder, file, requests));
        } catch (const JpegError& error) {
            throw DamagedFrame(file, error);
        }
        if (!pictures.back()) {
            return {};
        }
    }
    // Checking the requests waits for the server: the pixmaps are complete before the window's
    // own connection copies from them. An attach can fail where the server cannot map the
    // memory (a sandbox, a display over the network); the pictures are then drawn on the
    // program's side.
    for (const xcb_void_cookie_t request : requests) {
        if (Failed(xcb, request)) {
            return {};
        }
    }
    if (xcb_connection_has_error(xcb) != 0) {
        return {};
    }
    return pictures;
}

} // namespace

ServerConnection::ServerConnection()
{
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        return; // Screen() stays null
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem != 0; ++i) {
        xcb_screen_next(&screens);
    }
    screen_ = screens.rem != 0 ? screens.data : nullptr;
    takesPictures_ = screen_ != nullptr && TakesDecodedPixels(connection_, *screen_) && TakesSharedPixmaps(connection_);
    const char* display = std::getenv("DISPLAY");
    displayName_ = display != nullptr ? display : "";
}

ServerConnection::~ServerConnection()
{
    // Disconnecting also frees every pixmap and shared-memory segment made over it.
    xcb_disconnect(connection_);
}

ServerPicture::ServerPicture(std::shared_ptr<const ServerConnection> connection, xcb_pixmap_t pixmap, int width,
                             int height)
    : connection_(std::move(connection)), pixmap_(pixmap), width_(width), height_(height)
{
}

ServerPictures::ServerPictures()
    : connection_(std::make_shared<const ServerConnection>()),
      workers_([connection = connection_](int worker, int workers) { return UploadShare(connection, worker, workers); })
{
}

} // namespace kov
