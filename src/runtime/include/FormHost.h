#pragma once
// The form runtime over a platform window: hands out the holders' pictures, puts pictures on
// show, pumps events into the form's handlers and ends the program. RunForm builds it all and
// turns the way the program ended into its exit status.

#include "FormRuntime.h"
#include "FramePictures.h"
#include "InputTranslator.h"
#include "PlatformWindow.h"
#include "TerminationSignals.h"
#include "WindowLayout.h"

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class FormHost final : public FormRuntime {
public:
    // signals may be null (then only the window's own close request ends the program).
    FormHost(const WindowLayout& layout, PlatformWindow& window, const FramePictures& pictures,
             TerminationSignals* signals);

    // The form whose handlers the pump raises.
    void Attach(FormEvents& form);

    PictureRef HolderPicture(std::string_view holderName) override;
    void PutPicture(const PictureRef& picture) override;
    void PumpEvents() override;
    void Quit() override;
    [[noreturn]] void EndProgram() override;

private:
    const WindowLayout& layout_;
    PlatformWindow& window_;
    const FramePictures& pictures_;
    TerminationSignals* signals_;
    std::optional<InputTranslator> input_;
};

using FormFactory = std::function<std::unique_ptr<FormEvents>(FormRuntime&)>;

// Opens the window on the session's display, shows it, raises Form_Activate and returns the
// exit status once the program has ended: 0 when ended by EndProgram (or a close request, or
// a termination signal once the window is on the screen), 1 after a runtime error (reported on
// stderr and in the window until it is dismissed) or when there is no display or it is lost
// (a one-line message). Termination signals keep their default action until then.
int RunForm(const WindowLayout& layout, const FormFactory& makeForm);
// The same, with termination signals that the caller reads too (in the busy wait).
int RunForm(const WindowLayout& layout, const FormFactory& makeForm, TerminationSignals& signals);
// The same in a window that is already open (the tests' dummy window).
int RunForm(const WindowLayout& layout, const FormFactory& makeForm, PlatformWindow& window,
            TerminationSignals* signals = nullptr);

} // namespace kov
