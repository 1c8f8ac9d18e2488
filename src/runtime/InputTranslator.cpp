#include "InputTranslator.h"

#include <SDL_syswm.h>

#include <cstdint>
#include <memory>

namespace kov {

namespace {

void RaiseKeyPress(std::uint16_t code, FormEvents& form)
{
    const auto charCode = static_cast<std::int16_t>(code);
    form.Picture1_KeyPress(charCode);
}

struct SdlFree {
    void operator()(void* memory) const { SDL_free(memory); }
};

// The mouse-button state as a bit set: 1 left, 2 right, 4 middle.
std::int16_t ButtonState(Uint32 sdlButtons)
{
    int state = 0;
    state |= (sdlButtons & SDL_BUTTON_LMASK) ? 1 : 0;
    state |= (sdlButtons & SDL_BUTTON_RMASK) ? 2 : 0;
    state |= (sdlButtons & SDL_BUTTON_MMASK) ? 4 : 0;
    return static_cast<std::int16_t>(state);
}

// The modifier-key state as a bit set: 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t ShiftState()
{
    const SDL_Keymod mods = SDL_GetModState();
    int state = 0;
    state |= (mods & KMOD_SHIFT) ? 1 : 0;
    state |= (mods & KMOD_CTRL) ? 2 : 0;
    state |= (mods & KMOD_ALT) ? 4 : 0;
    return static_cast<std::int16_t>(state);
}

} // namespace

InputTranslator::InputTranslator(const WindowLayout& layout)
    : picture1_(layout.picture1), clientWidth_(layout.clientWidth), clientHeight_(layout.clientHeight)
{
}

void InputTranslator::Dispatch(const SDL_Event& event, FormEvents& form)
{
    switch (event.type) {
    case SDL_SYSWMEVENT: OnWindowSystemEvent(event.syswm.msg); break;
    case SDL_TEXTINPUT: OnText(event.text.text, form); break;
    case SDL_KEYDOWN: OnKeyDown(event.key, form); break;
    case SDL_MOUSEBUTTONDOWN: OnButtonDown(event.button, form); break;
    case SDL_MOUSEBUTTONUP: OnButtonUp(event.button, form); break;
    case SDL_MOUSEMOTION: OnMotion(event.motion, form); break;
    default: break;
    }
}

// SDL reports each X event this way just before the SDL event it makes of it: a left-button
// press's server time is kept for the SDL button event that follows at once.
void InputTranslator::OnWindowSystemEvent(const SDL_SysWMmsg* message)
{
    serverPressTime_.reset();
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = message->msg.x11.event;
        if (x.type == ButtonPress && x.xbutton.button == Button1) {
            serverPressTime_ = static_cast<Uint32>(x.xbutton.time);
        }
    }
#else
    (void)message;
#endif
}

// Printable characters come from text input, whatever the layout or the key that typed them
// (Shift+= and the keypad's "+" both give "+"). Each UTF-16 code unit is one key press, as a
// 16-bit character code carries the text.
void InputTranslator::OnText(const char* utf8, FormEvents& form)
{
    const std::unique_ptr<char, SdlFree> utf16(
        SDL_iconv_string("UTF-16LE", "UTF-8", utf8, SDL_strlen(utf8) + 1));
    if (!utf16) {
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf16.get());
    for (std::size_t i = 0;; i += 2) {
        const auto unit = static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        RaiseKeyPress(unit, form);
    }
}

// Control keys that type a character but raise no text input: delivered from the key itself.
// Space is not among them: it arrives as text, and must not arrive twice.
void InputTranslator::OnKeyDown(const SDL_KeyboardEvent& key, FormEvents& form)
{
    switch (key.keysym.sym) {
    case SDLK_ESCAPE: RaiseKeyPress(27, form); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: RaiseKeyPress(13, form); break;
    case SDLK_BACKSPACE: RaiseKeyPress(8, form); break;
    case SDLK_TAB: RaiseKeyPress(9, form); break;
    default: break;
    }
}

// The second press of a double-click raises the double-click; every other press-and-release of
// the left button on the picture raises a click (so a double-click is preceded by one click).
void InputTranslator::OnButtonDown(const SDL_MouseButtonEvent& button, FormEvents& form)
{
    if (button.button != SDL_BUTTON_LEFT) {
        return;
    }
    leftPressedOnPicture_ = true;
    const Uint32 time = serverPressTime_.value_or(button.timestamp);
    serverPressTime_.reset();
    pressWasDoubleClick_ = clicks_.Press(time, button.x, button.y);
    if (pressWasDoubleClick_) {
        form.Picture1_DblClick();
    }
}

void InputTranslator::OnButtonUp(const SDL_MouseButtonEvent& button, FormEvents& form)
{
    if (button.button != SDL_BUTTON_LEFT || !leftPressedOnPicture_) {
        return;
    }
    leftPressedOnPicture_ = false;
    // Picture1 fills the client area: a release outside it is no click.
    const bool releasedOnPicture =
        button.x >= 0 && button.y >= 0 && button.x < clientWidth_ && button.y < clientHeight_;
    if (releasedOnPicture && !pressWasDoubleClick_) {
        form.Picture1_Click();
    }
}

void InputTranslator::OnMotion(const SDL_MouseMotionEvent& motion, FormEvents& form)
{
    const std::int16_t button = ButtonState(motion.state);
    const std::int16_t shift = ShiftState();
    const float x = picture1_.UserX(motion.x);
    const float y = picture1_.UserY(motion.y);
    form.Picture1_MouseMove(button, shift, x, y);
}

} // namespace kov
