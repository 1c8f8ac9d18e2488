#include "WaylandSession.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kov::test {

namespace {

constexpr int OutputWidth = 1100; // in the output's own units; the window is twice as large
constexpr int OutputHeight = 760;
constexpr const char* Socket = "kov-test";

} // namespace

WaylandSession::WaylandSession()
    : x_(XSessionOptions{.width = 2400, .height = 1600, .windowManager = false})
{
    std::string dir = (std::filesystem::temp_directory_path() / "kov-wayland-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        throw std::runtime_error("cannot make a runtime directory");
    }
    runtimeDir_ = dir;
    // weston takes its runtime directory (where its socket goes) from the environment.
    weston_ = std::make_unique<Process>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--no-config",
                                 "--idle-time=0", "--socket=" + std::string(Socket),
                                 "--scale=" + std::to_string(OutputScale),
                                 "--width=" + std::to_string(OutputWidth),
                                 "--height=" + std::to_string(OutputHeight), "--log=" + runtimeDir_ + "/weston.log"},
        std::vector<std::string>{"DISPLAY=" + x_.Display(), "XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=",
                                 "SDL_VIDEODRIVER="});
    const bool ready = WaitUntil(
        [this] {
            if (!std::filesystem::exists(runtimeDir_ + "/" + Socket)) {
                return false;
            }
            // weston names its window only in UTF-8, which xdotool cannot search; its class will do.
            const auto ids = x_.Run({"xdotool", "search", "--onlyvisible", "--class", "^Weston Compositor$"});
            if (ids && !ids->empty()) {
                outputWindow_ = ids->substr(0, ids->find('\n'));
            }
            return !outputWindow_.empty();
        },
        20s, 50ms);
    if (!ready) {
        throw std::runtime_error("weston did not start; it logged:\n" + Log());
    }
    // weston's X11 backend moves its pointer by how far the X pointer moved, not to where it is.
    // Entering at the top-left corner, going past the bottom-right one (where weston's pointer
    // stops at the edge) and back pins both to the top-left corner: from then on they agree.
    const std::string right = std::to_string(OutputWidth * OutputScale - 1);
    const std::string bottom = std::to_string(OutputHeight * OutputScale - 1);
    if (!PointAt(0, 0) || !x_.Xdotool({"mousemove", "--window", outputWindow_, right, bottom}) || !PointAt(0, 0)) {
        throw std::runtime_error("xdotool cannot move the pointer over weston's output");
    }
}

WaylandSession::~WaylandSession()
{
    if (weston_ && weston_->Running()) {
        weston_->Signal(SIGTERM);
        weston_->WaitFor(5s);
    }
    weston_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
}

std::vector<std::string> WaylandSession::Environment() const
{
    std::vector<std::string> environment{"DISPLAY=" + x_.Display(), "WAYLAND_DISPLAY=" + std::string(Socket),
                                         "XDG_RUNTIME_DIR=" + runtimeDir_, "SDL_VIDEODRIVER="};
#ifdef KOV_SANITIZED
    // SDL unloads the Wayland, decoration and EGL libraries it loaded before the leak check
    // runs, so what they keep for the life of the process shows up as leaks in unknown modules,
    // which no suppression can name. The program's own leaks are checked in the X11 sessions.
    environment.emplace_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
#endif
    return environment;
}

std::unique_ptr<Process> WaylandSession::Start(const std::vector<std::string>& argv, int* stdoutPipe) const
{
    return std::make_unique<Process>(argv, Environment(), stdoutPipe);
}

std::optional<Screenshot> WaylandSession::CaptureOutput() const
{
    return x_.Capture(outputWindow_);
}

bool WaylandSession::PointAt(int outputX, int outputY) const
{
    return x_.Xdotool({"mousemove", "--window", outputWindow_, std::to_string(outputX), std::to_string(outputY)});
}

std::string WaylandSession::Log() const
{
    std::ifstream log(runtimeDir_ + "/weston.log");
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

} // namespace kov::test
