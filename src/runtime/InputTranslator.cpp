#include "InputTranslator.h"

#include <cstdint>

namespace kov {

InputTranslator::InputTranslator(const WindowLayout& layout, FormRuntime& runtime, FormEvents& form,
                                 DoubleClickLimits doubleClick)
    : picture1_(layout.picture1),
      clientWidth_(layout.clientWidth),
      clientHeight_(layout.clientHeight),
      runtime_(runtime),
      form_(form),
      clicks_(doubleClick)
{
}

void InputTranslator::KeyTyped(char32_t character)
{
    // The handler takes UTF-16 code units, as signed 16-bit numbers.
    const auto press = [this](char32_t unit) {
        const auto charCode = static_cast<std::int16_t>(static_cast<std::uint16_t>(unit));
        delivered_ = true;
        form_.Picture1_KeyPress(charCode);
    };
    if (character < 0x10000) {
        press(character);
        return;
    }
    // Beyond 16 bits: its surrogate pair, one key press each.
    const char32_t offset = character - 0x10000;
    press(0xd800 + (offset >> 10));
    press(0xdc00 + (offset & 0x3ff));
}

// The second press of a double-click raises the double-click; every other press-and-release of
// the left button on the picture raises a click (so a double-click is preceded by one click).
void InputTranslator::LeftButtonDown(std::uint32_t timeMs, int x, int y)
{
    leftPressedOnPicture_ = true;
    pressWasDoubleClick_ = clicks_.Press(timeMs, x, y);
    if (pressWasDoubleClick_) {
        delivered_ = true;
        form_.Picture1_DblClick();
    }
}

void InputTranslator::LeftButtonUp(int x, int y)
{
    if (!leftPressedOnPicture_) {
        return;
    }
    leftPressedOnPicture_ = false;
    // Picture1 fills the client area: a release outside it is no click.
    const bool releasedOnPicture = x >= 0 && y >= 0 && x < clientWidth_ && y < clientHeight_;
    if (releasedOnPicture && !pressWasDoubleClick_) {
        delivered_ = true;
        form_.Picture1_Click();
    }
}

void InputTranslator::PointerMoved(int x, int y, std::int16_t buttons, std::int16_t modifiers)
{
    const float userX = picture1_.UserX(x);
    const float userY = picture1_.UserY(y);
    delivered_ = true;
    form_.Picture1_MouseMove(buttons, modifiers, userX, userY);
}

void InputTranslator::CloseRequested()
{
    runtime_.Quit();
    runtime_.EndProgram();
}

} // namespace kov
