#pragma once
// The form runtime on SDL2 and libjpeg-turbo: builds the window from its layout, hands out the
// holders' pictures, puts pictures on show, pumps events and ends the program.

#include "FormRuntime.h"
#include "InputTranslator.h"
#include "Layout.h"
#include "SdlWindow.h"
#include "StartupPictures.h"

#include <functional>
#include <memory>
#include <string>

namespace kov {

class SdlRuntime final : public FormRuntime {
public:
    SdlRuntime(const WindowLayout& layout, SdlWindow& window, HolderPictures holders);

    // The form whose handlers the pump raises.
    void Attach(FormEvents& form) { form_ = &form; }

    PictureRef HolderPicture(std::string_view holderName) override;
    void PutPicture(const PictureRef& picture) override;
    void PumpEvents() override;
    void Quit() override;
    [[noreturn]] void EndProgram() override;

private:
    void Dispatch(const SDL_Event& event);
    // A close request from the window manager (or SIGINT/SIGTERM) ends the program the same
    // way as the viewer's own quit paths.
    [[noreturn]] void CloseRequested();

    SdlWindow& window_;
    InputTranslator input_;
    HolderPictures holders_;
    FormEvents* form_ = nullptr;
};

using FormFactory = std::function<std::unique_ptr<FormEvents>(FormRuntime&)>;

// Builds and shows the window, raises Form_Activate and returns the exit status once the
// program has ended: 0 when ended by EndProgram, 1 after a runtime error (reported on stderr
// and in a message box).
int RunForm(const WindowLayout& layout, const FormFactory& makeForm);

} // namespace kov
