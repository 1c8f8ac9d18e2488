/*
 * Runs the hostile compositor in a runtime folder of its own and reads its output line by line;
 * the constructor returns only once the compositor says "ready". Environment points a client at
 * the same folder and socket, WaitForLine consumes lines until one matches, and Terminate stops
 * the compositor with SIGTERM.
 */
#include "HostileSession.h"

#include "WaylandSession.h"

#include <csignal>
#include <stdexcept>

namespace kov::test {

HostileSession::HostileSession(const std::string& mode) : dir_("kov-hostile")
{
    int out = -1;
    process_ = std::make_unique<Process>(std::vector<std::string>{HOSTILE_COMPOSITOR_BINARY, Socket, mode},
                                         std::vector<std::string>{"XDG_RUNTIME_DIR=" + dir_.Path()}, &out);
    output_ = std::make_unique<OutputLines>(out);
    // Any first line other than "ready", or none within 20 s, makes the constructor throw.
    if (output_->Next(std::chrono::seconds(20)) != "ready") {
        throw std::runtime_error("the compositor did not start");
    }
}

std::vector<std::string> HostileSession::Environment() const
{
    return {"XDG_RUNTIME_DIR=" + dir_.Path(), std::string("WAYLAND_DISPLAY=") + Socket, WaylandLeakCheckOptions()};
}

bool HostileSession::WaitForLine(const std::string& line, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The remaining time is worked out again on every pass, so the timeout covers all lines
        // read; rounding up keeps a sub-millisecond remainder as a 1 ms wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const std::optional<std::string> said = output_->Next(left);
        if (!said) {
            return false;
        }
        if (*said == line) {
            return true;
        }
    }
}

std::optional<int> HostileSession::Terminate()
{
    process_->Signal(SIGTERM);
    return process_->WaitFor(std::chrono::seconds(10));
}

} // namespace kov::test
