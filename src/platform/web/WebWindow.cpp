/*
 * Runs the page's window from the Worker side. MakePicture decodes each JPEG, scales it up to the
 * page's device pixels when the scale is above 1, and sends it to the page once under a new id;
 * Put then sends only that id. Puts that come closer together than PutInterval are held back, the
 * latest replacing the one before, and ReadInput and Pump send the held one once the interval has
 * passed. Show and ShowError build whole RGBA buffers here and send them. Pump yields to the page,
 * takes its events into queue_ and delivers them.
 */
#include "WebWindow.h"

#include "MessageImage.h"
#include "OwnPicture.h"
#include "Upscale.h"
#include "WindowLook.h"
#include "web/OpenWindow.h"

namespace kov::web {

namespace {

constexpr std::size_t BytesPerPixel = 4;
constexpr std::uint8_t Opaque = 255;

// A picture that the page keeps under its id.
class PagePicture final : public Picture {
public:
    PagePicture(const WebWindow* owner, int id) : owner_(owner), id_(id) {}

    const WebWindow* Owner() const { return owner_; }
    int Id() const { return id_; }

private:
    const WebWindow* owner_;
    int id_;
};

// Client-area pixels scaled up to the page's device pixels, the canvas's own pixels.
void FillScaled(std::vector<std::uint8_t>& pixels, int rowPixels, Rect area, Rgb colour)
{
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            // rowPixels is the buffer's row width in device pixels: with 640, pixel (3, 2) starts
            // at byte (2 * 640 + 3) * 4 = 5132. Nothing is clipped, so the area must lie inside
            // the buffer.
            std::uint8_t* pixel = pixels.data() + (static_cast<std::size_t>(y) * rowPixels + x) * BytesPerPixel;
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = Opaque;
        }
    }
}

} // namespace

WebWindow::WebWindow(const WindowLayout& layout)
    : picture1_(layout.picture1),
      clientWidth_(layout.clientWidth),
      clientHeight_(layout.clientHeight),
      // From 1 to MaximumScale already: the page clamps it, as it sizes its canvas by it
      // (site/page.js, with the limit from layout.js, which this program's constants write).
      scale_(page_.Scale())
{
}

WebWindow::~WebWindow()
{
    page_.SendEnded();
}

std::vector<std::uint8_t> WebWindow::Canvas(int width, int height) const
{
    // Width 320, height 200 at scale 2 gives 640 x 400 x 4 = 1,024,000 bytes, all filled black.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * scale_) *
                                     static_cast<std::size_t>(height * scale_) * BytesPerPixel);
    FillScaled(pixels, width * scale_, {0, 0, width * scale_, height * scale_}, Black);
    return pixels;
}

PictureRef WebWindow::MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder)
{
    // TurboJPEG fills the fourth byte of RGBX with 255: opaque, as the canvas takes it.
    const DecodedImage image = decoder.Decode(jpeg, PixelLayout::RGBX);
    // Ids start at 1 and rise by one for each picture; the page keeps the pixels under them.
    const int id = nextPictureId_++;
    // At scale 1 the decoder's RGBX buffer is sent as it is; otherwise it is upscaled into a
    // buffer scale times wider and taller, which is sent with that size.
    if (scale_ == 1) {
        page_.SendPicture(id, image.pixels.get(), image.width, image.height);
    } else {
        std::vector<std::uint8_t> scaled(ImageSize{image.width * scale_, image.height * scale_}.Bytes());
        Upscale(image.pixels.get(), {image.width, image.height}, scale_, scaled.data());
        page_.SendPicture(id, scaled.data(), image.width * scale_, image.height * scale_);
    }
    // The returned picture holds no pixels, only this window and the id the page knows it by.
    return std::make_shared<const PagePicture>(this, id);
}

void WebWindow::Show()
{
    std::vector<std::uint8_t> pixels = Canvas(clientWidth_, clientHeight_);
    // PaintEdge's rectangles come in device pixels, so they are filled with the scaled row width.
    PaintEdge(picture1_, clientWidth_, clientHeight_, scale_,
              [&](Rect line, Rgb colour) { FillScaled(pixels, clientWidth_ * scale_, line, colour); });
    page_.SendWindow(pixels.data(), clientWidth_ * scale_, clientHeight_ * scale_);
    // ShowError reads this to decide whether it must show the window first.
    shown_ = true;
}

void WebWindow::Put(const PictureRef& picture)
{
    const PagePicture& made = OwnPicture<PagePicture>(picture, this);
    onShow_ = picture;
    // The default lastSent_ lies far in the past, so the first put goes at once. If the last send
    // was 2 ms ago, this id is held back instead, and a later put within the interval replaces it.
    if (Clock::now() - lastSent_ >= PutInterval) {
        SendPut(made.Id());
    } else {
        heldBack_ = made.Id();
    }
}

void WebWindow::SendPut(int id)
{
    page_.SendPut(id);
    lastSent_ = Clock::now();
    // Clearing it stops SendHeldBack from sending the same id again.
    heldBack_.reset();
}

void WebWindow::SendHeldBack()
{
    if (heldBack_ && Clock::now() - lastSent_ >= PutInterval) {
        SendPut(*heldBack_);
    }
}

bool WebWindow::ReadInput() noexcept
{
    SendHeldBack();
    return false;
}

void WebWindow::Pump(PlatformInput& input)
{
    SendHeldBack();
    // The page's posted input reaches the Worker only while it yields, so the yield must come
    // before TakeEvents.
    page_.YieldToPage();
    page_.TakeEvents(queue_);
    queue_.Deliver(input);
}

void WebWindow::Hide()
{
    // A held id is dropped so that no picture reaches the page after the hide.
    heldBack_.reset();
    page_.SendHide();
    shown_ = false;
}

void WebWindow::ShowError(const std::string& message)
{
    if (!shown_) {
        Show();
    }
    const Rect area = ClipToClient(InnerArea(picture1_), clientWidth_, clientHeight_);
    const int width = area.width * scale_;
    const int height = area.height * scale_;
    std::vector<std::uint32_t> drawn(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    DrawMessage(message, {drawn.data(), width, height}, scale_);
    // 0x00RRGGBB words to R, G, B, A bytes.
    std::vector<std::uint8_t> pixels(drawn.size() * BytesPerPixel);
    // Each word is unpacked into bytes: 0x00336699 becomes R 0x33, G 0x66, B 0x99 and A 255.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        pixels[i * BytesPerPixel] = static_cast<std::uint8_t>(drawn[i] >> 16);
        pixels[i * BytesPerPixel + 1] = static_cast<std::uint8_t>(drawn[i] >> 8);
        pixels[i * BytesPerPixel + 2] = static_cast<std::uint8_t>(drawn[i]);
        pixels[i * BytesPerPixel + 3] = Opaque;
    }
    // A held picture sent later would cover the message, so it is dropped.
    heldBack_.reset();
    page_.SendError(message, pixels.data(), width, height);
    onShow_.reset();
}

bool WebWindow::AwaitInput(std::chrono::milliseconds limit)
{
    // What a handler that threw left in the window's queue is input pending already.
    if (!queue_.Empty()) {
        return true;
    }
    // True even when the limit passes with no input.
    page_.AwaitInput(limit);
    return true;
}

std::unique_ptr<PlatformWindow> OpenWindow(const WindowLayout& layout)
{
    return std::make_unique<WebWindow>(layout);
}

} // namespace kov::web
