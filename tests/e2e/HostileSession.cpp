#include "HostileSession.h"

#include "WaylandSession.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kov::test {

HostileSession::HostileSession(const std::string& mode)
{
    std::string dir = (std::filesystem::temp_directory_path() / "kov-hostile-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        throw std::runtime_error("cannot make a runtime directory");
    }
    dir_ = dir;
    int out = -1;
    process_ = std::make_unique<Process>(std::vector<std::string>{HOSTILE_COMPOSITOR_BINARY, Socket, mode},
                                         std::vector<std::string>{"XDG_RUNTIME_DIR=" + dir_}, &out);
    output_ = std::make_unique<OutputLines>(out);
    if (output_->Next(std::chrono::seconds(20)) != "ready") {
        throw std::runtime_error("the compositor did not start");
    }
}

HostileSession::~HostileSession()
{
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> HostileSession::Environment() const
{
    return {"XDG_RUNTIME_DIR=" + dir_, std::string("WAYLAND_DISPLAY=") + Socket, WaylandLeakCheckOptions()};
}

bool HostileSession::WaitForLine(const std::string& line, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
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
