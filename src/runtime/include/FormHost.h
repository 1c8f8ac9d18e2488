#pragma once
// The form runtime over a platform window: hands out the holders' pictures, puts pictures on
// show, pumps events into the form's handlers and ends the program. RunForm builds it all and
// turns the way the program ended into its exit status.

#include "FormRuntime.h"
#include "FramePictures.h"
#include "InputTranslator.h"
#include "Narration.h"
#include "PlatformWindow.h"
#include "TerminationSignals.h"
#include "WaitCheck.h"
#include "WindowLayout.h"

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class FormHost final : public FormRuntime {
public:
    // check may be null: then only the window's own close request ends the program, and a
    // picture still being made is waited for without reading input meanwhile. now is the time
    // that spaces the announcements (the tests give their own).
    FormHost(const WindowLayout& layout, PlatformWindow& window, const FramePictures& pictures, WaitCheck* check,
             Narration::Now now = &Narration::Clock::now);

    // The form whose handlers the pump raises, and whose motion the window tells screen readers:
    // the picture's name and its first description go to the window here.
    void Attach(FormEvents& form);

    PictureRef HolderPicture(std::string_view holderName) override;
    void PutPicture(const PictureRef& picture) override;
    void PumpEvents() override;
    void Quit() override;
    [[noreturn]] void EndProgram() override;
    // As the window read it when it opened.
    bool LessMotion() const override { return lessMotion_; }

private:
    // Tells the window what is on show, once the loop has begun, from the form's motion state.
    void Narrate();

    const WindowLayout& layout_;
    PlatformWindow& window_;
    const FramePictures& pictures_;
    WaitCheck* check_;
    Narration::Now now_;
    FormEvents* form_ = nullptr;
    std::optional<InputTranslator> input_;
    std::optional<Narration> narration_;
    bool lessMotion_ = false;
    int holdersGiven_ = 0;
    bool loopBegun_ = false;
};

using FormFactory = std::function<std::unique_ptr<FormEvents>(FormRuntime&)>;

// Opens the window on the session's display, shows it, raises Form_Activate and returns the
// exit status once the program has ended: 0 when ended by EndProgram (or a close request), 1
// after a runtime error (reported on stderr and in the window until it is dismissed) or when
// there is no display or it is lost (a one-line message). Termination signals keep their
// default action until the window is on the screen; from then on one ends the process at once
// with status 0: the window leaves the screen, and nothing is waited for.
int RunForm(const WindowLayout& layout, const FormFactory& makeForm);
// The same, with the check that the caller's busy wait makes too (its signals are watched).
int RunForm(const WindowLayout& layout, const FormFactory& makeForm, WaitCheck& check);
// The same in a window that is already open (the tests' window in memory).
int RunForm(const WindowLayout& layout, const FormFactory& makeForm, PlatformWindow& window,
            WaitCheck* check = nullptr);

} // namespace kov
