#pragma once
// The input while a runtime error is on show in the window: Esc or a close request dismisses
// it; everything else is ignored.

#include "PlatformWindow.h"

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
    void PointerMoved(int /*x*/, int /*y*/, std::int16_t /*buttons*/, std::int16_t /*shift*/) override {}
    void CloseRequested() override { dismissed_ = true; }

private:
    bool dismissed_ = false;
};

} // namespace kov
