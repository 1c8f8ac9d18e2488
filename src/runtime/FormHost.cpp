#include "FormHost.h"

#include "ErrorDismissal.h"
#include "NativeWindow.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kov {

FormHost::FormHost(const WindowLayout& layout, PlatformWindow& window, const FramePictures& pictures,
                   TerminationSignals* signals)
    : layout_(layout), window_(window), pictures_(pictures), signals_(signals)
{
}

void FormHost::Attach(FormEvents& form)
{
    input_.emplace(layout_, *this, form);
}

PictureRef FormHost::HolderPicture(std::string_view holderName)
{
    return pictures_.Holder(holderName);
}

void FormHost::PutPicture(const PictureRef& picture)
{
    if (!picture) {
        throw RuntimeError("invalid picture");
    }
    window_.Put(picture);
}

void FormHost::PumpEvents()
{
    if (!input_) {
        return;
    }
    // A termination signal ends the program as a close request does.
    if (signals_ != nullptr && signals_->Arrived()) {
        input_->CloseRequested();
    }
    window_.Pump(*input_);
}

void FormHost::Quit()
{
    window_.Hide();
}

void FormHost::EndProgram()
{
    throw ProgramEnded{};
}

namespace {

void Report(const char* message)
{
    std::fprintf(stderr, "kov: %s\n", message);
}

// How a run ended, and what is left to show.
struct Ending {
    int status = EXIT_SUCCESS;
    std::optional<std::string> errorToShow;
};

Ending Run(const WindowLayout& layout, const FormFactory& makeForm, PlatformWindow& window,
           TerminationSignals* signals)
{
    try {
        const FramePictures pictures(window, layout);
        // The window goes up with frame 0 ready to be put on it: decoding it while the window
        // manager puts the window up would hold that up, on the same cores.
        pictures.WaitForFirstPicture();
        window.Show();
        // From the first pump on, the pump and the busy wait see termination signals.
        if (signals != nullptr) {
            signals->Watch();
        }
        FormHost host(layout, window, pictures, signals);
        const std::unique_ptr<FormEvents> form = makeForm(host);
        host.Attach(*form);
        form->Form_Activate();
    } catch (const ProgramEnded&) {
        return {};
    } catch (const DisplayLost& error) {
        Report(error.what());
        return {EXIT_FAILURE, std::nullopt};
    } catch (const std::exception& error) {
        Report(error.what());
        return {EXIT_FAILURE, error.what()};
    }
    return {};
}

void ShowUntilDismissed(PlatformWindow& window, const std::string& message)
{
    try {
        ShowErrorUntilDismissed(window, message);
    } catch (const std::exception&) {
        // The display went away meanwhile: the message is on stderr already.
    }
}

} // namespace

int RunForm(const WindowLayout& layout, const FormFactory& makeForm, PlatformWindow& window,
            TerminationSignals* signals)
{
    const Ending ending = Run(layout, makeForm, window, signals);
    if (ending.errorToShow) {
        ShowUntilDismissed(window, *ending.errorToShow);
    }
    return ending.status;
}

int RunForm(const WindowLayout& layout, const FormFactory& makeForm, TerminationSignals& signals)
{
    // A file size limit below one picture makes sizing a picture's memory file fail (EFBIG),
    // which the back ends handle, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<PlatformWindow> window;
    try {
        window = OpenNativeWindow(layout);
    } catch (const std::exception& error) {
        Report(error.what());
        return EXIT_FAILURE;
    }
    const Ending ending = Run(layout, makeForm, *window, &signals);
    // Signals are back to their defaults here: Ctrl+C still ends a program showing its error.
    signals.Release();
    if (ending.errorToShow) {
        ShowUntilDismissed(*window, *ending.errorToShow);
    }
    return ending.status;
}

int RunForm(const WindowLayout& layout, const FormFactory& makeForm)
{
    TerminationSignals signals;
    return RunForm(layout, makeForm, signals);
}

} // namespace kov
