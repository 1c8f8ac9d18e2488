// kov_bench: pace accuracy, frame decoding and the k = 0 loop iteration.
// Takes Google Benchmark's usual options (--benchmark_filter=Pace, ...).

#include "Registrations.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    kov::bench::RegisterPaceBenchmarks();
    kov::bench::RegisterDecodeBenchmarks();
    kov::bench::RegisterLoopBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
