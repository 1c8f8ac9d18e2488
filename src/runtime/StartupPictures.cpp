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

FrameDecoding StartDecoding()
{
    return FrameDecoding(ExpectedScreenLayout);
}

std::optional<HolderPictures> UseServerPictures(const WindowLayout& layout, SdlWindow& window,
                                                const std::vector<ServerPictureRef>& uploaded)
{
    if (uploaded.empty()) {
        return std::nullopt;
    }
    auto canvas = PixmapCanvas::For(window.Handle(), *uploaded.front());
    if (!canvas) {
        return std::nullopt;
    }
    window.UseCanvas(std::move(canvas));
    return AssignHolders(layout, {uploaded.begin(), uploaded.end()});
}

HolderPictures UseWindowSurface(const WindowLayout& layout, SdlWindow& window, FrameDecoding& decoding)
{
    auto canvas = std::make_unique<SurfaceCanvas>(window.Handle());
    const Uint32 screenFormat = canvas->Format();
    HolderPictures holders = AssignHolders(layout, KeepPictures(decoding.Take(), ExpectedScreenFormat, screenFormat));
    window.UseCanvas(std::move(canvas));
    return holders;
}

StartupPictures::StartupPictures()
{
    if (X11WindowExpected()) {
        server_.emplace();
    } else {
        decoding_.emplace(StartDecoding());
    }
}

HolderPictures StartupPictures::Finish(const WindowLayout& layout, SdlWindow& window)
{
    if (server_) {
        if (auto holders = UseServerPictures(layout, window, server_->Take())) {
            return std::move(*holders);
        }
    }
    // The window surface works everywhere: decode on this side now if that was not started.
    if (!decoding_) {
        decoding_.emplace(StartDecoding());
    }
    return UseWindowSurface(layout, window, *decoding_);
}

} // namespace kov
