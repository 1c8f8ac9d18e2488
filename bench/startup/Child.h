#pragma once
// A program started for measuring: spawned with the same environment, stopped like a user
// would (SIGTERM), killed only if it does not end in time.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kov::bench {

class Child {
public:
    // command: the program (looked up in PATH if it has no slash) and its arguments; stdin and
    // stdout on /dev/null, stderr shared with ours.
    explicit Child(const std::vector<std::string>& command);
    ~Child();                                   // kills and reaps the process if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Ended();
    // The peak resident set so far (VmHWM), in bytes; nullopt once the process is gone.
    std::optional<long> PeakResidentBytes() const;
    // SIGTERM, then SIGKILL after the grace period; the exit status, or -(signal) if killed.
    int Stop(std::chrono::milliseconds grace);

private:
    bool Reap(int waitOptions); // true once the exit status is known

    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace kov::bench
