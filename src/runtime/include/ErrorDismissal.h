#pragma once
// A runtime error on show in the window until the user has seen it: someone who started the
// program from a launcher has no terminal to read it in. Esc or a close request dismisses it;
// everything else is ignored.

#include "FormRuntime.h"
#include "PlatformWindow.h"

#include <string>

namespace kov {

class ErrorDismissal final : public PlatformInput {
public:
    bool Dismissed() const { return dismissed_; }

    void KeyTyped(char32_t character) override
    {
        dismissed_ = dismissed_ || character == static_cast<char32_t>(EscapeCharCode);
    }
    void LeftButtonDown(std::uint32_t /*timeMs*/, int /*x*/, int /*y*/) override {}
    void LeftButtonUp(int /*x*/, int /*y*/) override {}
    void PointerMoved(int /*x*/, int /*y*/, std::int16_t /*buttons*/, std::int16_t /*modifiers*/) override {}
    void CloseRequested() override { dismissed_ = true; }

private:
    bool dismissed_ = false;
};

// Shows the message in the window and returns once the user has dismissed it, or at once on a
// window with no user. Throws DisplayLost when the display goes meanwhile.
void ShowErrorUntilDismissed(PlatformWindow& window, const std::string& message);

} // namespace kov
