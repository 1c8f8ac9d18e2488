#include "BusyPasses.h"

#include <chrono>

namespace kov {

void MicrosecondPasses::Run(std::uint64_t passes)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (std::uint64_t pass = 0; pass < passes; ++pass) {
        const Clock::time_point deadline = start + std::chrono::microseconds(pass + 1);
        while (Clock::now() < deadline) {
        }
    }
}

} // namespace kov
