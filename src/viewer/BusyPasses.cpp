#include "BusyPasses.h"

#include <chrono>
#include <utility>

namespace kov {

namespace {

// Passes between two questions whether the program is to end: about a millisecond.
constexpr std::uint64_t PassesPerCheck = 1024;

} // namespace

MicrosecondPasses::MicrosecondPasses(std::function<bool()> endRequested) : endRequested_(std::move(endRequested))
{
}

void MicrosecondPasses::Run(std::uint64_t passes)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (std::uint64_t pass = 0; pass < passes; ++pass) {
        if (pass % PassesPerCheck == PassesPerCheck - 1 && endRequested_ && endRequested_()) {
            return;
        }
        const Clock::time_point deadline = start + std::chrono::microseconds(pass + 1);
        while (Clock::now() < deadline) {
        }
    }
}

} // namespace kov
