#pragma once
// The misbehaving compositor of the fault tests (hostile_compositor, HostileCompositor.cpp) in
// one of its modes, with its socket in a runtime folder of its own.

#include "Process.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kov::test {

class HostileSession {
public:
    // Starts the compositor and waits until it listens; throws if it does not.
    explicit HostileSession(const std::string& mode);
    HostileSession(const HostileSession&) = delete;
    HostileSession& operator=(const HostileSession&) = delete;

    // The environment that puts a program on this compositor.
    std::vector<std::string> Environment() const;
    // The compositor's next line of output ("committed", "still connected"), or nullopt if none
    // came within the timeout.
    std::optional<std::string> NextLine(std::chrono::milliseconds timeout) { return output_->Next(timeout); }
    // Whether the compositor says the line within the timeout (skipping others).
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
    // Ends the compositor with SIGTERM: its status, or nullopt if it did not end.
    std::optional<int> Terminate();

private:
    static constexpr const char* Socket = "kov-hostile";

    TemporaryFolder dir_;
    std::unique_ptr<Process> process_;
    std::unique_ptr<OutputLines> output_;
};

} // namespace kov::test
