/*
 * Keeps the window's client area as a grid of colours in pixels_, drawn in layers: Repaint fills
 * it black, paints the edge at scale 1 through Fill, then DrawPicture lays the picture in shown_
 * on top. Put and ShowError both only set shown_ before drawing, so an error's message is held as
 * a picture of this window's own kind and comes back after any repaint. Cover wipes the grid and
 * sets covered_, which the next Pump clears by repainting; a pump does nothing else.
 */
#include "MemoryWindow.h"

#include "MessageImage.h"
#include "OwnPicture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kov {

namespace {

// A picture decoded into memory: B, G, R, X bytes a pixel.
class MemoryPicture final : public Picture {
public:
    MemoryPicture(const MemoryWindow* owner, DecodedImage image) : owner_(owner), image_(std::move(image)) {}

    const MemoryWindow* Owner() const { return owner_; }

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    Rgb At(int x, int y) const
    {
        // Rows are packed at four bytes a pixel; in a 10-wide picture, pixel (2, 1) starts at byte
        // (1 * 10 + 2) * 4 = 48.
        const std::uint8_t* pixel = image_.pixels.get() + (static_cast<std::size_t>(y) * image_.width + x) * 4;
        // The bytes are B, G, R, X, so red is byte 2 and blue byte 0; the fourth byte is not read.
        return {pixel[2], pixel[1], pixel[0]};
    }

private:
    const MemoryWindow* owner_;
    DecodedImage image_;
};

} // namespace

MemoryWindow::MemoryWindow(const WindowLayout& layout)
    : picture1_(layout.picture1),
      clientWidth_(layout.clientWidth),
      clientHeight_(layout.clientHeight),
      pixels_(static_cast<std::size_t>(clientWidth_) * static_cast<std::size_t>(clientHeight_), Black)
{
}

PictureRef MemoryWindow::MakePicture(std::span<const unsigned char> jpeg, JpegDecoder& decoder)
{
    // The picture records this window as its owner, which Put checks through OwnPicture.
    return std::make_shared<const MemoryPicture>(this, decoder.Decode(jpeg, PixelLayout::BGRX));
}

void MemoryWindow::Show()
{
    visible_ = true;
    Repaint();
}

void MemoryWindow::Put(const PictureRef& picture)
{
    // Throws before shown_ changes, so a picture from elsewhere leaves the one on show in place.
    OwnPicture<MemoryPicture>(picture, this);
    shown_ = picture;
    DrawPicture();
}

void MemoryWindow::Pump(PlatformInput& /*input*/)
{
    // No one is at this window, so there is nothing to report; only the repaint is due.
    if (covered_) {
        covered_ = false;
        Repaint();
    }
}

void MemoryWindow::Hide()
{
    visible_ = false;
}

void MemoryWindow::ShowError(const std::string& message)
{
    visible_ = true;
    errorShown_ = message;
    // In place of the picture, as the real back ends show it.
    const Rect area = ClipToClient(InnerArea(picture1_), clientWidth_, clientHeight_);
    // A buffer the size of the clipped inner area, filled by DrawMessage at scale 1.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    DrawMessage(message, {pixels.data(), area.width, area.height}, 1);
    DecodedImage image{area.width, area.height, std::make_unique<std::uint8_t[]>(pixels.size() * 4)};
    // The message's 32-bit pixels are copied byte for byte into a DecodedImage, so that it is
    // shown as a MemoryPicture like any decoded one.
    std::memcpy(image.pixels.get(), pixels.data(), pixels.size() * 4);
    shown_ = std::make_shared<const MemoryPicture>(this, std::move(image));
    Repaint();
}

void MemoryWindow::Cover()
{
    covered_ = true;
    // Magenta marks every pixel not yet repainted since the cover, so a read before the next Pump
    // tells it from the black and the edge.
    std::fill(pixels_.begin(), pixels_.end(), Rgb{255, 0, 255});
}

Rgb MemoryWindow::ColourAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= clientWidth_ || y >= clientHeight_) {
        throw std::out_of_range("no such pixel in the window");
    }
    return pixels_[Index(x, y)];
}

std::size_t MemoryWindow::Index(int x, int y) const
{
    // Row-major in size_t: y rows of clientWidth_ pixels, then x.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(clientWidth_) + static_cast<std::size_t>(x);
}

void MemoryWindow::Fill(Rect area, Rgb colour)
{
    // Clipping first keeps every index inside pixels_; the edge's bottom lines, which lie below
    // the client area, are cut here.
    const Rect clipped = ClipToClient(area, clientWidth_, clientHeight_);
    for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
        for (int x = clipped.x; x < clipped.x + clipped.width; ++x) {
            pixels_[Index(x, y)] = colour;
        }
    }
}

void MemoryWindow::Repaint()
{
    // Black, then the edge, then the picture, each over the one before.
    Fill({0, 0, clientWidth_, clientHeight_}, Black);
    PaintEdge(picture1_, clientWidth_, clientHeight_, 1, [this](Rect line, Rgb colour) { Fill(line, colour); });
    DrawPicture();
}

void MemoryWindow::DrawPicture()
{
    const auto* picture = dynamic_cast<const MemoryPicture*>(shown_.get());
    // Nothing put and no error yet: the inner area stays black.
    if (picture == nullptr) {
        return;
    }
    // Unscaled at the inner top-left corner, cut to the inner area and the client area.
    const Rect inner = InnerArea(picture1_);
    // A 300-wide picture in a 200-wide inner area is cut to width 200.
    const Rect area = ClipToClient(
        {inner.x, inner.y, std::min(inner.width, picture->Width()), std::min(inner.height, picture->Height())},
        clientWidth_, clientHeight_);
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            // Client pixel (inner.x, inner.y) takes picture pixel (0, 0).
            pixels_[Index(x, y)] = picture->At(x - inner.x, y - inner.y);
        }
    }
}

} // namespace kov
