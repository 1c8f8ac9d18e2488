#include "WaylandSession.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kov::test {

namespace {

constexpr int OutputWidth = 1100; // in the output's own units; its window is `scale` times as large
constexpr int OutputHeight = 760;
constexpr const char* Socket = "kov-test";

} // namespace

WaylandSession::WaylandSession(int outputScale)
    : scale_(outputScale),
      x_(XSessionOptions{.width = OutputWidth * outputScale + 200,
                         .height = OutputHeight * outputScale + 80,
                         .windowManager = false,
                         .depth = 24,
                         .serverArguments = {}})
{
    std::string dir = (std::filesystem::temp_directory_path() / "kov-wayland-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        throw std::runtime_error("cannot make a runtime directory");
    }
    runtimeDir_ = dir;
    // No panel, which would lie over a window's title bar when weston happens to place the
    // window at the top, a plain background, and no animations that would show a window
    // half-drawn.
    const std::string config = runtimeDir_ + "/weston.ini";
    std::ofstream(config) << "[shell]\npanel-position=none\nbackground-color=0xff406080\nlocking=false\n"
                             "animation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n";
    // weston takes its runtime directory (where its socket goes) from the environment.
    weston_ = std::make_unique<Process>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--config=" + config,
                                 "--idle-time=0", "--socket=" + std::string(Socket),
                                 "--scale=" + std::to_string(scale_),
                                 "--width=" + std::to_string(OutputWidth),
                                 "--height=" + std::to_string(OutputHeight), "--log=" + runtimeDir_ + "/weston.log"},
        std::vector<std::string>{"DISPLAY=" + x_.Display(), "XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY="});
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
    const std::string right = std::to_string(OutputWidth * scale_ - 1);
    const std::string bottom = std::to_string(OutputHeight * scale_ - 1);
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
    return {"DISPLAY=" + x_.Display(), "WAYLAND_DISPLAY=" + std::string(Socket), "XDG_RUNTIME_DIR=" + runtimeDir_,
            WaylandLeakCheckOptions()};
}

std::unique_ptr<Process> WaylandSession::Start(const std::vector<std::string>& argv, int* stdoutPipe,
                                               bool withStderr, const std::vector<std::string>& environment) const
{
    std::vector<std::string> all = Environment();
    all.insert(all.end(), environment.begin(), environment.end());
    return std::make_unique<Process>(argv, all, stdoutPipe, withStderr);
}

void WaylandSession::KillCompositor()
{
    weston_->Signal(SIGKILL);
    weston_->WaitFor(5s);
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

std::string WaylandLeakCheckOptions()
{
    return "LSAN_OPTIONS=suppressions=" KOV_WAYLAND_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

} // namespace kov::test
