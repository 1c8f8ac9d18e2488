/*
 * Runs a form on SDL. RunForm brings up the pictures, the video, the window and this runtime in
 * turn, then gives control to the form's activation handler, which drives the program through
 * these calls. PumpEvents drains the queue: a close request hides the window and ends the program,
 * an expose repaints, and every other event goes to the input translator for the attached form.
 * Ending is a ProgramEnded exception that unwinds to RunForm, which returns success for it and
 * reports any other exception as a failure.
 */
#include "SdlRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kov {

namespace {

// Only the real windowing systems will do: SDL would otherwise fall back quietly to an
// invisible off-screen window when no display can be opened. Tests ask for one explicitly.
void CheckDisplay()
{
    const std::string driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver == "offscreen" || driver == "dummy";
    // An explicit SDL_VIDEODRIVER lets tests run on the invisible drivers.
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        throw RuntimeError("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
}

void ReportError(const char* message)
{
    std::fprintf(stderr, "kov: %s\n", message);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "KOV", message, nullptr);
}

} // namespace

SdlRuntime::SdlRuntime(const WindowLayout& layout, SdlWindow& window,
                       HolderPictures holders)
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
    if (!picture) {
        throw RuntimeError("invalid picture");
    }
    window_.Put(picture);
}

void SdlRuntime::PumpEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    // Events are taken one at a time over the full type range; a ProgramEnded thrown by Dispatch
    // leaves the rest queued.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Dispatch(event);
    }
}

void SdlRuntime::Dispatch(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        // CloseRequested never returns, so a quit event goes no further.
        CloseRequested();
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            CloseRequested();
        }
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            window_.Repaint();
        }
        // Window events never reach the form.
        return;
    }
    // Until Attach is called, input events are dropped.
    if (form_ != nullptr) {
        input_.Dispatch(event, *form_);
    }
}

void SdlRuntime::CloseRequested()
{
    // The window goes away at once, before the exception unwinds the form.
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
        // Declared in this order so the pictures start before SDL does; the locals are destroyed
        // in reverse order, the window before the video.
        StartupPictures pictures;
        SdlVideo video;
        CheckDisplay();
        SdlWindow window(layout);
        SdlRuntime runtime(layout, window, pictures.Finish(layout, window));
        window.Show();
        const std::unique_ptr<FormEvents> form = makeForm(runtime);
        runtime.Attach(*form);
        // When the handler returns normally, the program also ends with success.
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
