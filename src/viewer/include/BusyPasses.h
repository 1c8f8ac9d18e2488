#pragma once
// The counted busy wait that paces the playback.

#include <cstdint>
#include <functional>
#include <limits>

namespace kov {

// How many passes a pacing count k makes: counting up from 0 for as long as the counter does
// not exceed k gives the whole part + 1 passes for k >= 0 and none for a negative (or NaN) k.
constexpr std::uint64_t PassCount(float k)
{
    if (!(k >= 0.0f)) {
        return 0;
    }
    constexpr float limit = 9.2e18f; // below 2^63: keeps the conversion defined
    if (k >= limit) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(k) + 1;
}

class BusyPasses {
public:
    virtual ~BusyPasses() = default;
    // Spins for the given number of passes; delivers no events and draws nothing.
    virtual void Run(std::uint64_t passes) = 0;
};

// One pass is one microsecond on every machine: pass i spins until start + (i + 1) us on the
// monotonic clock, so that a late pass (the core was busy elsewhere) is made up by the next ones
// and the whole wait stays k + 1 microseconds long. Every pass reads the clock, so an optimising
// compiler cannot remove or merge them.
//
// About once a millisecond the wait asks whether the program is to end (a termination signal
// came, or a close request waits), and stops early if so: a pointer far outside the window can make a wait of minutes,
// and the pump that follows the wait is where the program ends. It delivers no events.
class MicrosecondPasses final : public BusyPasses {
public:
    // endRequested may be empty: then every wait runs to its end.
    explicit MicrosecondPasses(std::function<bool()> endRequested = {});

    void Run(std::uint64_t passes) override;

private:
    std::function<bool()> endRequested_;
};

} // namespace kov
