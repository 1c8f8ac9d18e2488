#pragma once
// Work on the embedded frame files split between worker threads: worker w of n takes files
// w + 1, w + 1 + n, ..., so that the load is even whatever the sizes.

#include <cstddef>
#include <future>
#include <vector>

namespace kov {

// Waits for every worker and puts their results back in file order: element i is file i + 1.
// Empty when a worker came back with fewer than its share. Rethrows a worker's error.
template <typename Result>
std::vector<Result> InFileOrder(std::vector<std::future<std::vector<Result>>>& workers, int fileCount)
{
    std::vector<std::vector<Result>> shares;
    shares.reserve(workers.size());
    for (auto& worker : workers) {
        shares.push_back(worker.get());
    }
    std::vector<Result> results;
    results.reserve(static_cast<std::size_t>(fileCount));
    for (int file = 1; file <= fileCount; ++file) {
        auto& share = shares[static_cast<std::size_t>(file - 1) % shares.size()];
        const auto index = static_cast<std::size_t>(file - 1) / shares.size();
        if (index >= share.size()) {
            return {};
        }
        results.push_back(std::move(share[index]));
    }
    return results;
}

} // namespace kov
