// How close the busy wait comes to k microseconds: MicrosecondPasses::Run(PassCount(k)) for
// k = 1000, 10000 and 1000000, on an idle machine and with the other core kept busy.

#include "Registrations.h"

#include "BusyPasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>

namespace kov::bench {

namespace {

using Clock = std::chrono::steady_clock;

struct PaceCase {
    std::int64_t k;
    std::int64_t waits; // enough for about a second or more in all
};

constexpr PaceCase PaceCases[] = {{1000, 1000}, {10000, 200}, {1000000, 5}};

// Keeps one core busy for as long as it lives.
class CoreLoad {
public:
    CoreLoad()
        : spinner_([](std::stop_token stop) {
              while (!stop.stop_requested()) {
              }
          })
    {
    }

private:
    std::jthread spinner_;
};

void Pace(benchmark::State& state)
{
    const std::int64_t k = state.range(0);
    const std::optional<CoreLoad> load = state.range(1) != 0 ? std::optional<CoreLoad>(std::in_place) : std::nullopt;
    const double nominal = static_cast<double>(k) * 1e-6;
    MicrosecondPasses passes;
    double total = 0.0;
    double worst = 0.0;
    std::int64_t offBy2Percent = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        passes.Run(PassCount(static_cast<float>(k)));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        const double error = std::abs(seconds / nominal - 1.0);
        worst = std::max(worst, error);
        offBy2Percent += error > 0.02 ? 1 : 0;
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["k_us"] = static_cast<double>(k);
    state.counters["mean_us"] = mean * 1e6;
    state.counters["error_%"] = (mean / nominal - 1.0) * 100.0;
    state.counters["worst_%"] = worst * 100.0;
    state.counters["waits_off_2%"] = static_cast<double>(offBy2Percent);
}

} // namespace

void RegisterPaceBenchmarks()
{
    for (const PaceCase& pace : PaceCases) {
        for (const std::int64_t loaded : {0, 1}) {
            benchmark::RegisterBenchmark("Pace", Pace)
                ->Args({pace.k, loaded})
                ->ArgNames({"k", "load"})
                ->Iterations(pace.waits)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace kov::bench
