#pragma once
// Turns a back end's input into the surface's handler calls: one key press per UTF-16 code unit
// of a typed character (two beyond the 16-bit range), clicks and double-clicks, pointer moves in
// the surface's own scale, and close requests into the window's quit path.

#include "ClickCounter.h"
#include "FormRuntime.h"
#include "PlatformWindow.h"
#include "WindowLayout.h"

#include <utility>

namespace kov {

class InputTranslator final : public PlatformInput {
public:
    // Raises the form's handlers; a close request makes the runtime's quit call and ends it.
    // Double-clicks are told within the limits given.
    InputTranslator(const WindowLayout& layout, FormRuntime& runtime, FormEvents& form, DoubleClickLimits doubleClick);

    void KeyTyped(char32_t character) override;
    void LeftButtonDown(std::uint32_t timeMs, int x, int y) override;
    void LeftButtonUp(int x, int y) override;
    void PointerMoved(int x, int y, std::int16_t buttons, std::int16_t modifiers) override;
    void CloseRequested() override; // never returns: the program ends

    // Whether input has reached the form's handlers since the last call: what the user does, as
    // against what the playback does by itself.
    bool TakeDelivered() { return std::exchange(delivered_, false); }

private:
    SurfaceLayout picture1_;
    int clientWidth_;
    int clientHeight_;
    FormRuntime& runtime_;
    FormEvents& form_;
    bool leftPressedOnPicture_ = false;
    bool pressWasDoubleClick_ = false;
    bool delivered_ = false;
    // Double-clicks are told by when each press happened, not by when the viewer read it: the
    // viewer pumps events once per frame, and at a slow pace two clicks a second apart would
    // otherwise arrive together.
    ClickCounter clicks_;
};

} // namespace kov
