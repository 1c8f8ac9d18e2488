#pragma once
// The frame a run reaches from another, round the endless loop of frames either way.

#include "WindowLayout.h"

namespace kov::test {

constexpr int Forward(int frame, int steps = 1)
{
    return (frame + steps) % FrameCount;
}

constexpr int Back(int frame, int steps = 1)
{
    return (frame + FrameCount * 2 - steps) % FrameCount;
}

} // namespace kov::test
