#include "StartupPictures.h"

#include "PixmapCanvas.h"
#include "SdlPicture.h"
#include "ServerPictures.h"
#include "SurfaceCanvas.h"


namespace kov {

namespace {

// Pictures are decoded before the window exists, into the format the screen almost always
// takes (X11 at depth 24), and converted once in the rare case that the guess was wrong.
constexpr Uint32 ExpectedScreenFormat = SDL_PIXELFORMAT_RGB888;
constexpr PixelLayout ExpectedScreenLayout = PixelLayout::BGRX;
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "BGRX in memory is RGB888 on a little-endian host");

} // namespace

HolderPictures AssignHolders(const WindowLayout& layout, const std::vector<PictureRef>& pictures)
{
    HolderPictures holders;
    for (const HolderLayout& holder : layout.holders) {
        holders.emplace(holder.name, pictures.at(static_cast<std::size_t>(holder.frameFile - 1)));
    }
    return holders;
}

StartupPictures::StartupPictures()
{
    if (X11WindowExpected()) {
        server_ = std::make_unique<ServerPictures>();
    } else {
        decoding_.emplace(ExpectedScreenLayout);
    }
}

StartupPictures::~StartupPictures() = default;

HolderPictures StartupPictures::Finish(const WindowLayout& layout, SdlWindow& window)
{
    if (server_) {
        const std::vector<ServerPictureRef> uploaded = server_->Take();
        if (!uploaded.empty()) {
            if (auto canvas = PixmapCanvas::For(window.Handle(), *uploaded.front())) {
                window.UseCanvas(std::move(canvas));
                return AssignHolders(layout, {uploaded.begin(), uploaded.end()});
            }
        }
    }
    // The window surface works everywhere: decode on this side now if that was not started.
    auto canvas = std::make_unique<SurfaceCanvas>(window.Handle());
    const Uint32 screenFormat = canvas->Format();
    if (!decoding_) {
        decoding_.emplace(ExpectedScreenLayout);
    }
    HolderPictures holders = AssignHolders(layout, KeepPictures(decoding_->Take(), ExpectedScreenFormat, screenFormat));
    window.UseCanvas(std::move(canvas));
    return holders;
}

} // namespace kov
