#pragma once
// The motion state of the window: written by the input handlers, acted on by the loop. The
// runtime reads it between pumps (FormEvents::Motion) to tell screen readers what is on show.

#include <cstdint>

namespace kov {

struct MotionState {
    // Pacing count: the loop's busy wait makes its whole part + 1 passes. It holds either a whole
    // number (1000000 at start, 10000 in mouse mode, both exact in single precision) or the
    // single-precision pace computed from the pointer position.
    float k = 0;
    std::int16_t l = 0;  // slot of Frames on show
    std::int16_t m = 0;  // 1 while a reverse run is in force
    std::int16_t mm = 0; // 1 while a forward run started by request 3 is in force
    std::int16_t n = 0;  // 1 in motion, 0 at rest, or a pending request -1, 3, -2, 2
    std::int16_t m1 = 0; // copies of m, mm and n taken on entering mouse mode
    std::int16_t mm1 = 0;
    std::int16_t n1 = 0;
    std::int16_t nm = 0; // 0 keyboard mode, 1 mouse (scrub) mode
    float yyy = 0;       // pointer Y at the previous move in mouse mode

    bool operator==(const MotionState&) const = default;
};

} // namespace kov
