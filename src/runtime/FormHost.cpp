#include "FormHost.h"

#include "ErrorDismissal.h"
#include "NativeWindow.h"
#include "ProcessSetup.h"
#include "Report.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace kov {

FormHost::FormHost(const WindowLayout& layout, PlatformWindow& window, const FramePictures& pictures, WaitCheck* check,
                   Narration::Now now)
    : layout_(layout), window_(window), pictures_(pictures), check_(check), now_(std::move(now))
{
}

void FormHost::Attach(FormEvents& form)
{
    form_ = &form;
    input_.emplace(layout_, *this, form, window_.DoubleClick());
    lessMotion_ = window_.LessMotion();
    narration_.emplace(lessMotion_, now_);
    window_.NamePicture(Narration::PictureName);
    window_.DescribePicture(narration_->Description());
}

PictureRef FormHost::HolderPicture(std::string_view holderName)
{
    ++holdersGiven_;
    if (check_ == nullptr) {
        return pictures_.Holder(holderName);
    }
    // A picture still being made (slowly, on a busy machine) is waited for as the busy wait
    // waits: the window's input is read meanwhile, and a termination signal or a close request
    // that was read ends the program.
    PictureRef picture = pictures_.Holder(holderName, [this] { return check_->EndRequested(); });
    if (!picture) {
        Quit();
        EndProgram();
    }
    return picture;
}

void FormHost::PutPicture(const PictureRef& picture)
{
    if (!picture) {
        throw RuntimeError("invalid picture");
    }
    // The form asks for every holder's picture before its loop begins, and puts only frame 0
    // before then: a picture put once all are handed out is the loop's, and from then on the
    // motion state is the loop's too (while the frames load, it is not yet set going).
    if (holdersGiven_ >= FrameCount) {
        loopBegun_ = true;
    }
    window_.Put(picture);
}

// Between pumps, as the loop left the motion state: the description when what is on show has
// changed, and an announcement when the user changed it.
void FormHost::Narrate()
{
    if (!loopBegun_ || !narration_) {
        return;
    }
    const Narration::Said said = narration_->Check(form_->Motion(), input_->TakeDelivered());
    if (said.description) {
        window_.DescribePicture(*said.description);
    }
    if (said.announcement) {
        window_.Announce(*said.announcement);
    }
}

void FormHost::PumpEvents()
{
    if (!input_) {
        return;
    }
    Narrate();
    // A termination signal ends the program as a close request does.
    if (check_ != nullptr && check_->TerminationArrived()) {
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

// How a run ended, and what is left to show.
struct Ending {
    int status = EXIT_SUCCESS;
    std::optional<std::string> errorToShow;
};

// A termination signal ends the process at once, with the status of a close request. The
// window is off the screen already (or on a display that does not answer); nothing is torn
// down: the display frees what the connection held, and a picture still being made is not
// waited for, however busy the machine.
[[noreturn]] void EndAtOnce()
{
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

// Serves the check with the window while it lives.
class Served {
public:
    Served(WaitCheck* check, PlatformWindow& window) : check_(check)
    {
        if (check_ != nullptr) {
            check_->Serve(&window);
        }
    }
    ~Served()
    {
        if (check_ != nullptr) {
            check_->Serve(nullptr);
        }
    }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;

private:
    WaitCheck* check_;
};

Ending Run(const WindowLayout& layout, const FormFactory& makeForm, PlatformWindow& window, WaitCheck* check)
{
    try {
        const FramePictures pictures(window, layout);
        try {
            // The window goes up with frame 0 ready to be put on it: decoding it while the
            // window manager puts the window up would hold that up, on the same cores.
            pictures.WaitForFirstPicture();
            window.Show();
            // From the first pump on, the pump and the waits see termination signals.
            TerminationSignals* signals = check != nullptr ? check->Signals() : nullptr;
            if (signals != nullptr) {
                signals->Watch();
            }
            const Served served(check, window);
            FormHost host(layout, window, pictures, check);
            const std::unique_ptr<FormEvents> form = makeForm(host);
            host.Attach(*form);
            form->Form_Activate();
        } catch (const ProgramEnded&) {
            if (check != nullptr && check->TerminationArrived()) {
                EndAtOnce();
            }
            return {};
        } catch (const TerminationRequested&) {
            EndAtOnce();
        }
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

int RunForm(const WindowLayout& layout, const FormFactory& makeForm, PlatformWindow& window, WaitCheck* check)
{
    const Ending ending = Run(layout, makeForm, window, check);
    if (ending.errorToShow) {
        ShowUntilDismissed(window, *ending.errorToShow);
    }
    return ending.status;
}

int RunForm(const WindowLayout& layout, const FormFactory& makeForm, WaitCheck& check)
{
    SurviveFileSizeLimit();
    std::unique_ptr<PlatformWindow> window;
    try {
        window = OpenNativeWindow(layout);
    } catch (const std::exception& error) {
        Report(error.what());
        return EXIT_FAILURE;
    }
    // What the console was wanted for (the command line's answers, an error opening the window)
    // is over: the viewer is nothing of the console's.
    LeaveConsole();
    const Ending ending = Run(layout, makeForm, *window, &check);
    // Signals are back to their defaults here: Ctrl+C still ends a program showing its error.
    if (check.Signals() != nullptr) {
        check.Signals()->Release();
    }
    if (ending.errorToShow) {
        ShowUntilDismissed(*window, *ending.errorToShow);
    }
    return ending.status;
}

int RunForm(const WindowLayout& layout, const FormFactory& makeForm)
{
    TerminationSignals signals;
    WaitCheck check(&signals);
    return RunForm(layout, makeForm, check);
}

} // namespace kov
