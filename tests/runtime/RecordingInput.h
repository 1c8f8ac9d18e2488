#pragma once
// The back end's input calls, as text; a handler may be made to throw, as one that ends the
// program does.

#include "PlatformWindow.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kov::test {

class RecordingInput final : public PlatformInput {
public:
    std::vector<std::string> calls;
    // The call whose handler throws HandlerFailure once it is recorded; only the first time.
    std::string throwAt;
    static constexpr const char* HandlerFailure = "the handler ended the program";

    void KeyTyped(char32_t character) override
    {
        Record("key " + std::to_string(static_cast<std::uint32_t>(character)));
    }
    void LeftButtonDown(std::uint32_t timeMs, int x, int y) override
    {
        Record("down " + std::to_string(timeMs) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void LeftButtonUp(int x, int y) override { Record("up " + std::to_string(x) + " " + std::to_string(y)); }
    void PointerMoved(int x, int y, std::int16_t buttons, std::int16_t modifiers) override
    {
        Record("move " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons) + " " +
               std::to_string(modifiers));
    }
    void CloseRequested() override { Record("close"); }

private:
    void Record(std::string call)
    {
        calls.push_back(call);
        if (!throwAt.empty() && call == throwAt) {
            throwAt.clear();
            throw std::runtime_error(HandlerFailure);
        }
    }
};

} // namespace kov::test
