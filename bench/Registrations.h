#pragma once
// Each benchmark source registers its own cases; main.cpp calls these before running.

namespace kov::bench {

void RegisterPaceBenchmarks();
void RegisterDecodeBenchmarks();
void RegisterLoopBenchmarks();

} // namespace kov::bench
