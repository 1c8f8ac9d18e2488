#pragma once
// Work on the embedded frame files split between worker threads: worker w of n takes files
// w + 1, w + 1 + n, ..., so that the load is even whatever the sizes.

#include "EmbeddedFrames.h"

#include <cstddef>
#include <future>
#include <vector>

namespace kov {

template <typename Result>
class WorkerShares {
public:
    // Starts the workers at once: worker w runs share(w, Workers), which returns the results
    // for its files in their order.
    template <typename Share>
    explicit WorkerShares(Share share)
    {
        workers_.reserve(Workers);
        for (int worker = 0; worker < Workers; ++worker) {
            workers_.push_back(std::async(std::launch::async, share, worker, Workers));
        }
    }

    // Waits for every worker and puts their results back in file order: element i is file i + 1.
    // Empty when a worker came back with fewer than its share. Rethrows a worker's error.
    std::vector<Result> Take()
    {
        std::vector<std::vector<Result>> shares;
        shares.reserve(workers_.size());
        for (auto& worker : workers_) {
            shares.push_back(worker.get());
        }
        std::vector<Result> results;
        results.reserve(static_cast<std::size_t>(EmbeddedFrameCount));
        for (int file = 1; file <= EmbeddedFrameCount; ++file) {
            auto& share = shares[static_cast<std::size_t>(file - 1) % shares.size()];
            const auto index = static_cast<std::size_t>(file - 1) / shares.size();
            if (index >= share.size()) {
                return {};
            }
            results.push_back(std::move(share[index]));
        }
        return results;
    }

private:
    static constexpr int Workers = 2;
    // Futures from std::async: destroying one waits for its worker, so none outlives this object.
    std::vector<std::future<std::vector<Result>>> workers_;
};

} // namespace kov
