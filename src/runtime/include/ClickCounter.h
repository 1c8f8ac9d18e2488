#pragma once
// Tells a double-click from two single clicks by the times and places of the presses, within the
// limits the back end gives (the user's own settings where the desktop has them).

#include "PlatformWindow.h"

#include <cstdint>

namespace kov {

class ClickCounter {
public:
    explicit ClickCounter(DoubleClickLimits limits = {}) : limits_(limits) {}

    // Registers a press of the left button at the given time (milliseconds, any clock that
    // wraps at 32 bits) and place; true if it completes a double-click. A third press starts over.
    bool Press(std::uint32_t timeMs, int x, int y);

private:
    DoubleClickLimits limits_;
    bool havePrevious_ = false;
    std::uint32_t previousTime_ = 0;
    int previousX_ = 0;
    int previousY_ = 0;
};

} // namespace kov
