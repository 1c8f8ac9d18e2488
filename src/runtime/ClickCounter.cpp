/*
 * Tells a double click from a single press by the time and distance since the previous press.
 */
#include "ClickCounter.h"

#include <cstdlib>

namespace kov {

bool ClickCounter::Press(std::uint32_t timeMs, int x, int y)
{
    const bool doubleClick = havePrevious_ && timeMs - previousTime_ <= limits_.milliseconds &&
                             std::abs(x - previousX_) <= limits_.slopX && std::abs(y - previousY_) <= limits_.slopY;
    // A double click forgets the previous press, so a third quick press starts a new pair.
    havePrevious_ = !doubleClick;
    previousTime_ = timeMs;
    previousX_ = x;
    previousY_ = y;
    return doubleClick;
}

} // namespace kov
