#include "SdlRuntime.h"

#include "FrameDecoding.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kov {

namespace {

// The pixel format the screen almost always takes (X11 at depth 24): frames are decoded into it
// before the window exists, and converted once in the rare case that the guess was wrong.
constexpr Uint32 ExpectedScreenFormat = SDL_PIXELFORMAT_RGB888;
constexpr PixelLayout ExpectedScreenLayout = PixelLayout::BGRX;

void SetHints()
{
    // Draw through the window surface in software: on a machine without a GPU, SDL's GL path
    // costs far more start-up time, memory and time per frame.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    // A picture viewer leaves the screen saver alone, as other desktop viewers do.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

// Only the real windowing systems will do: SDL would otherwise fall back quietly to an
// invisible off-screen window when no display can be opened. Tests ask for one explicitly.
void CheckDisplay()
{
    const std::string driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver == "offscreen" || driver == "dummy";
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        throw RuntimeError("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
}

std::map<std::string, PictureRef, std::less<>> MakeHolders(const WindowLayout& layout,
                                                          std::vector<DecodedImage> images,
                                                          Uint32 screenFormat)
{
    std::vector<std::shared_ptr<const SdlPicture>> pictures;
    for (DecodedImage& image : images) {
        auto picture = std::make_shared<const SdlPicture>(std::move(image), ExpectedScreenFormat);
        if (screenFormat != ExpectedScreenFormat) {
            picture = std::make_shared<const SdlPicture>(
                SurfacePtr(SDL_ConvertSurfaceFormat(picture->Surface(), screenFormat, 0)));
        }
        pictures.push_back(std::move(picture));
    }
    std::map<std::string, PictureRef, std::less<>> holders;
    for (const HolderLayout& holder : layout.holders) {
        holders.emplace(holder.name, pictures.at(static_cast<std::size_t>(holder.frameFile - 1)));
    }
    return holders;
}

void ReportError(const char* message)
{
    std::fprintf(stderr, "kov: %s\n", message);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "KOV", message, nullptr);
}

} // namespace

SdlVideo::SdlVideo()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw RuntimeError(std::string("cannot start the video system: ") + SDL_GetError());
    }
}

SdlVideo::~SdlVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

SdlRuntime::SdlRuntime(const WindowLayout& layout, SdlWindow& window,
                       std::map<std::string, PictureRef, std::less<>> holders)
    : window_(window), input_(layout), holders_(std::move(holders))
{
    // The window system's own events carry the true time of each button press.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

PictureRef SdlRuntime::HolderPicture(std::string_view holderName)
{
    const auto holder = holders_.find(holderName);
    if (holder == holders_.end()) {
        throw RuntimeError("no picture holder named " + std::string(holderName));
    }
    return holder->second;
}

void SdlRuntime::PutPicture(const PictureRef& picture)
{
    auto ours = std::dynamic_pointer_cast<const SdlPicture>(picture);
    if (!ours) {
        throw RuntimeError("invalid picture");
    }
    window_.Put(std::move(ours));
}

void SdlRuntime::PumpEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Dispatch(event);
    }
}

void SdlRuntime::Dispatch(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        CloseRequested();
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            CloseRequested();
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            window_.Repaint();
        }
        return;
    }
    if (form_ != nullptr) {
        input_.Dispatch(event, *form_);
    }
}

void SdlRuntime::CloseRequested()
{
    Quit();
    EndProgram();
}

void SdlRuntime::Quit()
{
    SDL_HideWindow(window_.Handle());
}

void SdlRuntime::EndProgram()
{
    throw ProgramEnded{};
}

int RunForm(const WindowLayout& layout, const FormFactory& makeForm)
{
    try {
        FrameDecoding decoding(ExpectedScreenLayout);
        SetHints();
        SdlVideo video;
        CheckDisplay();
        SdlWindow window(layout);
        SdlRuntime runtime(layout, window, MakeHolders(layout, decoding.Take(), window.SurfaceFormat()));
        window.Show();
        const std::unique_ptr<FormEvents> form = makeForm(runtime);
        runtime.Attach(*form);
        form->Form_Activate();
    } catch (const ProgramEnded&) {
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        ReportError(error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

} // namespace kov
