#include "WaylandSession.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace kov::test {

namespace {

constexpr const char* Socket = "kov-test";

// The user that compositors which refuse root run as when the tests run as root: a system user
// of the tests' own, which scripts/install-deps test makes.
constexpr const char* CompositorUser = "kovtest";

// What a compositor's command line and environment are made from.
struct Setting {
    const std::string& display;
    const std::string& directory;
    int scale;
    int width; // the output in its own units; its window is `scale` times as large
    int height;
};

// weston: its panel at the top, which a window must be placed below whole, a plain background,
// and no animations that would show a window half-drawn.
constexpr const char* WestonConfig = "[shell]\npanel-position=top\nbackground-color=0xff406080\nlocking=false\n"
                                     "animation=none\nclose-animation=none\nstartup-animation=none\n"
                                     "focus-animation=none\n";

std::vector<std::string> WestonCommand(const Setting& setting, const std::string& shell)
{
    return {"weston",
            "--backend=x11-backend.so",
            "--use-pixman",
            "--shell=" + shell,
            "--config=" + setting.directory + "/weston.ini",
            "--idle-time=0",
            "--socket=" + std::string(Socket),
            "--scale=" + std::to_string(setting.scale),
            "--width=" + std::to_string(setting.width),
            "--height=" + std::to_string(setting.height)};
}

// sway: no bar and no Xwayland, its own title bar and a 2-pixel border on every window (sway
// makes a window of a fixed size like the program's float), and a plain background.
constexpr const char* SwayConfig = "xwayland disable\ndefault_border normal 2\ndefault_floating_border normal 2\n"
                                   "output * bg #406080 solid_color\n";

std::vector<std::string> NoMore(const Setting&)
{
    return {};
}

// What sets one compositor apart from the others.
struct CompositorKind {
    const char* name;
    const char* program; // looked up on PATH
    // The output in its own units. mutter paints its whole output on every frame, in software:
    // just room for the window keeps that fast enough for dozens of frames a second.
    int width = 1100;
    int height = 760;
    // Tests run by hand skip it when it cannot run here; in the test command, which installs it,
    // they fail.
    bool optional = false;
    // The Wayland socket's name, or the start of it where the compositor numbers it itself
    // ("wayland-1").
    const char* socket = Socket;
    // It refuses to run as root (wlroots' compositors): run as CompositorUser when the tests run
    // as root, with a clean environment. Its output (wlroots' X11 backend) is always a window of
    // its width and height at scale 1.
    bool unprivileged = false;
    bool ownBus = false; // runs on a session bus of its own, as on a desktop
    // Run from a copy without the program's file capabilities: where the process may not gain
    // them (a container's bounding set), exec refuses a program that carries them.
    bool privateCopy = false;
    // weston's X11 backend moves its pointer by how far the X pointer moved, not to where it is.
    bool relativePointer = false;
    // mutter's nested backend passes on pointer motion only while a button is held; without
    // one, a client learns where the pointer is only when it enters its surface.
    bool motionOnlyWhenHeld = false;
    std::vector<std::string> (*command)(const Setting&) = nullptr;
    std::vector<std::string> (*environment)(const Setting&) = NoMore;
};

// A wlroots compositor: nested through its X11 backend, with the software renderer, in a window
// of the backend's own size; it names its socket itself and refuses root.
CompositorKind Wlroots(const char* program, std::vector<std::string> (*command)(const Setting&))
{
    return {.name = program,
            .program = program,
            .width = 1024,
            .height = 768,
            .optional = true,
            .socket = "wayland-",
            .unprivileged = true,
            .command = command,
            .environment = [](const Setting&) {
                return std::vector<std::string>{"WLR_BACKENDS=x11", "WLR_RENDERER=pixman"};
            }};
}

const CompositorKind& KindOf(Compositor compositor)
{
    static const CompositorKind weston{
        .name = "weston",
        .program = "weston",
        .relativePointer = true,
        .command = [](const Setting& s) { return WestonCommand(s, "desktop-shell.so"); },
    };
    static const CompositorKind kiosk{
        .name = "kiosk",
        .program = "weston",
        .relativePointer = true,
        .command = [](const Setting& s) { return WestonCommand(s, "kiosk-shell.so"); },
    };
    // The nested backend's one monitor: its mode in output pixels, and its scale.
    static const CompositorKind mutter{
        .name = "mutter",
        .program = "mutter",
        .width = 720,
        .height = 540,
        .ownBus = true,
        .motionOnlyWhenHeld = true,
        .command =
            [](const Setting&) {
                return std::vector<std::string>{"mutter", "--wayland", "--nested", "--no-x11",
                                                "--wayland-display=" + std::string(Socket)};
            },
        .environment =
            [](const Setting& s) {
                return std::vector<std::string>{"MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(s.width * s.scale) +
                                                    "x" + std::to_string(s.height * s.scale),
                                                "MUTTER_DEBUG_DUMMY_MONITOR_SCALES=" + std::to_string(s.scale)};
            },
    };
    // KWin paints with QPainter, no GL at all.
    static const CompositorKind kwin{
        .name = "kwin",
        .program = "kwin_wayland",
        .optional = true,
        .ownBus = true,
        .privateCopy = true,
        .command =
            [](const Setting& s) {
                return std::vector<std::string>{s.directory + "/kwin_wayland",
                                                "--x11-display",
                                                s.display,
                                                "--socket",
                                                Socket,
                                                "--width",
                                                std::to_string(s.width),
                                                "--height",
                                                std::to_string(s.height),
                                                "--scale",
                                                std::to_string(s.scale)};
            },
        // Without permission checks KWin offers every client its privileged protocols, the fake
        // input that the touch tests put their fingers down with among them.
        .environment =
            [](const Setting&) {
                return std::vector<std::string>{"KWIN_COMPOSE=Q", "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"};
            },
    };
    static const CompositorKind sway = Wlroots("sway", [](const Setting& s) {
        return std::vector<std::string>{"sway", "-c", s.directory + "/sway.conf"};
    });
    // cage runs one program and ends with it: a stand-in that only waits, while the programs
    // under test come and go as clients of their own. -d: windows are decorated server side,
    // which in cage means by no one, so that the program draws no title bar either.
    static const CompositorKind cage = Wlroots("cage", [](const Setting&) {
        return std::vector<std::string>{"cage", "-d", "--", "sleep", "infinity"};
    });
    switch (compositor) {
    case Compositor::Weston: return weston;
    case Compositor::Kiosk: return kiosk;
    case Compositor::Mutter: return mutter;
    case Compositor::KWin: return kwin;
    case Compositor::Sway: return sway;
    case Compositor::Cage: return cage;
    }
    throw std::logic_error("no such compositor");
}

// The name of the socket in the folder whose name starts so, if there is one.
std::optional<std::string> SocketIn(const std::string& folder, const std::string& start)
{
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator(folder, unreadable)) {
        const std::string name = entry.path().filename().string();
        std::error_code gone;
        if (name.starts_with(start) && entry.is_socket(gone)) {
            return name;
        }
    }
    return std::nullopt;
}

// CompositorUser's entry when the tests run as root, nullptr otherwise (the tests' own user runs
// the compositor then). Throws CompositorUnavailable where that user is missing.
const passwd* CompositorAccount()
{
    if (geteuid() != 0) {
        return nullptr;
    }
    const passwd* user = getpwnam(CompositorUser);
    if (user == nullptr && MayDoWithoutWhatIsMissing()) {
        throw CompositorUnavailable(std::string("no user ") + CompositorUser +
                                    " to run it as (scripts/install-deps test makes it)");
    }
    if (user == nullptr) {
        throw std::runtime_error(std::string("no user ") + CompositorUser +
                                 " to run it as, though the test command made it");
    }
    return user;
}

// What runs a command as the compositor's user: setpriv with its ids and groups where that is
// not the tests' own user.
std::vector<std::string> AsCompositorUser()
{
    const passwd* user = CompositorAccount();
    if (user == nullptr) {
        return {};
    }
    return {"setpriv",      "--reuid", std::to_string(user->pw_uid), "--regid", std::to_string(user->pw_gid),
            "--init-groups"};
}

// The compositor's window: the X server has no window manager, so it is the root window's only
// child.
std::optional<std::string> OnlyTopLevelWindow(const XSession& x)
{
    const auto tree = x.Run({"xwininfo", "-root", "-children"});
    std::istringstream lines(tree.value_or(""));
    for (std::string line; std::getline(lines, line);) {
        const auto start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, 2, "0x") == 0) {
            return line.substr(start, line.find(' ', start) - start);
        }
    }
    return std::nullopt;
}

// The compositor, once it is known that it can be started here (before the X server is): throws
// CompositorUnavailable, or std::runtime_error for one that every machine has, if it cannot.
Compositor Runnable(Compositor compositor)
{
    const CompositorKind& kind = KindOf(compositor);
    if (!OnPath(kind.program)) {
        const std::string missing = std::string(kind.program) + " is not installed";
        if (kind.optional && MayDoWithoutWhatIsMissing()) {
            throw CompositorUnavailable(missing);
        }
        throw std::runtime_error(missing + " (scripts/install-deps test installs it)");
    }
    if (kind.unprivileged) {
        AsCompositorUser();
    }
    return compositor;
}

} // namespace

std::string NameOf(Compositor compositor)
{
    return KindOf(compositor).name;
}

WaylandSession::WaylandSession(Compositor compositor, int outputScale)
    : kind_(Runnable(compositor)),
      scale_(outputScale),
      x_(XSessionOptions{.width = KindOf(compositor).width * outputScale + 200,
                         .height = KindOf(compositor).height * outputScale + 80,
                         .windowManager = false,
                         .depth = 24,
                         .serverArguments = {}}),
      runtimeDir_("kov-wayland")
{
    const CompositorKind& kind = KindOf(compositor);
    if (kind.unprivileged && outputScale != 1) {
        throw std::invalid_argument(std::string(kind.name) + "'s output is at scale 1 only");
    }
    std::ofstream(runtimeDir_.Path() + "/weston.ini") << WestonConfig;
    std::ofstream(runtimeDir_.Path() + "/sway.conf") << SwayConfig;
    if (kind.privateCopy) {
        const std::filesystem::path copy = runtimeDir_.Path() + "/" + kind.program;
        std::filesystem::copy_file(OnPath(kind.program).value(), copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    }
    if (kind.ownBus) {
        StartBus();
    }
    // Each compositor takes its runtime directory (where its socket goes) from the environment,
    // and keeps what it writes of its settings in the session's directory. Its output, through
    // the shell, goes to the session's log.
    const Setting setting{x_.Display(), runtimeDir_.Path(), scale_, kind.width, kind.height};
    std::vector<std::string> environment{"DISPLAY=" + x_.Display(), "XDG_RUNTIME_DIR=" + runtimeDir_.Path(),
                                         "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=" + runtimeDir_.Path() + "/config"};
    if (bus_) {
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtimeDir_.Path() + "/bus");
    }
    for (std::string& entry : kind.environment(setting)) {
        environment.push_back(std::move(entry));
    }
    // The compositor leads a process group of its own, which its helpers join (cage's program,
    // sway's background): the session ends them all.
    std::vector<std::string> command{"setsid"};
    if (kind.unprivileged) {
        // Its runtime directory is its user's own. The environment is only what it needs: none of
        // the tests' own, such as a Wayland display that would make wlroots nest in it instead.
        if (const passwd* owner = CompositorAccount();
            owner != nullptr && chown(runtimeDir_.Path().c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            throw std::runtime_error("cannot give " + runtimeDir_.Path() + " to " + CompositorUser);
        }
        const std::vector<std::string> user = AsCompositorUser();
        command.insert(command.end(), user.begin(), user.end());
        command.insert(command.end(), {"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + runtimeDir_.Path()});
        std::copy_if(environment.begin(), environment.end(), std::back_inserter(command),
                     [](const std::string& entry) { return !entry.ends_with('='); });
    }
    command.insert(command.end(), {"sh", "-c", "exec \"$@\" >\"$0\" 2>&1", runtimeDir_.Path() + "/compositor.log"});
    for (std::string& argument : kind.command(setting)) {
        command.push_back(std::move(argument));
    }
    compositor_ = std::make_unique<Process>(command, environment);
    const bool ready = WaitUntil(
        [this, &kind] {
            socket_ = SocketIn(runtimeDir_.Path(), kind.socket).value_or("");
            if (socket_.empty() || !compositor_->Running()) {
                return false;
            }
            outputWindow_ = OnlyTopLevelWindow(x_).value_or("");
            return !outputWindow_.empty() && x_.ReadBack(outputWindow_).has_value();
        },
        30s, 50ms);
    if (!ready) {
        const std::string failure = std::string(kind.name) + " did not start; it logged:\n" + Log();
        if (kind.optional && MayDoWithoutWhatIsMissing()) {
            throw CompositorUnavailable(failure);
        }
        throw std::runtime_error(failure);
    }
    ParkPointer();
}

void WaylandSession::ParkPointer() const
{
    // The pointer goes over the output, where the keyboard's input goes too (the X server has no
    // window manager to give the focus). Where the compositor's pointer moves by how far the X
    // pointer moved, entering at the top-left corner, going past the bottom-right one (where the
    // compositor's pointer stops at the edge) and back pins both to the top-left corner: from
    // then on they agree.
    const bool pointed = KindOf(kind_).relativePointer ? PointAt(0, 0) &&
                                                             x_.Xdotool({"mousemove", "--window", outputWindow_,
                                                                         std::to_string(OutputWidth() - 1),
                                                                         std::to_string(OutputHeight() - 1)}) &&
                                                             PointAt(0, 0)
                                                       : PointAt(0, 0);
    if (!pointed) {
        throw std::runtime_error("xdotool cannot move the pointer over the compositor's output");
    }
}

bool WaylandSession::CompositorRunning() const
{
    return compositor_ && compositor_->Running();
}

void WaylandSession::StartBus()
{
    const std::string address = "unix:path=" + runtimeDir_.Path() + "/bus";
    bus_ = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address});
    if (!WaitUntil([this] { return std::filesystem::exists(runtimeDir_.Path() + "/bus"); }, 10s)) {
        throw std::runtime_error("dbus-daemon did not start");
    }
}

WaylandSession::~WaylandSession()
{
    // The compositor's whole group, even where the compositor has ended (KillCompositor): what
    // it started may still run.
    if (compositor_) {
        compositor_->SignalGroup(SIGTERM);
        compositor_->WaitFor(5s);
        compositor_->SignalGroup(SIGKILL);
        compositor_.reset();
    }
    if (bus_ && bus_->Running()) {
        bus_->Signal(SIGTERM);
        bus_->WaitFor(5s);
    }
    bus_.reset();
}

int WaylandSession::OutputWidth() const
{
    return KindOf(kind_).width * scale_;
}

int WaylandSession::OutputHeight() const
{
    return KindOf(kind_).height * scale_;
}

std::vector<std::string> WaylandSession::Environment() const
{
    std::vector<std::string> environment{"DISPLAY=" + x_.Display(), "WAYLAND_DISPLAY=" + socket_,
                                         "XDG_RUNTIME_DIR=" + runtimeDir_.Path(), WaylandLeakCheckOptions()};
    if (bus_) {
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtimeDir_.Path() + "/bus");
    }
    return environment;
}

std::string WaylandSession::DisplaySocket() const
{
    return runtimeDir_.Path() + "/" + socket_;
}

std::unique_ptr<Process> WaylandSession::Start(const std::vector<std::string>& argv, int* stdoutPipe, bool withStderr,
                                               const std::vector<std::string>& environment) const
{
    std::vector<std::string> all = Environment();
    all.insert(all.end(), environment.begin(), environment.end());
    return std::make_unique<Process>(argv, all, stdoutPipe, withStderr);
}

std::optional<std::string> WaylandSession::SwayCommand(const std::string& command) const
{
    const auto ipc = SocketIn(runtimeDir_.Path(), "sway-ipc.");
    if (kind_ != Compositor::Sway || !ipc) {
        return std::nullopt;
    }
    std::vector<std::string> argv = AsCompositorUser();
    argv.insert(argv.end(), {"swaymsg", "-s", runtimeDir_.Path() + "/" + *ipc, command});
    return OutputOf(argv, {});
}

void WaylandSession::KillCompositor()
{
    compositor_->Signal(SIGKILL);
    compositor_->WaitFor(5s);
}

std::optional<Screenshot> WaylandSession::CaptureOutput() const
{
    return x_.ReadBack(outputWindow_);
}

bool WaylandSession::PointAt(int outputX, int outputY) const
{
    return x_.Xdotool({"mousemove", "--window", outputWindow_, std::to_string(outputX), std::to_string(outputY)});
}

bool WaylandSession::EnterAt(int outputX, int outputY) const
{
    // Right of the output window, on the X server's margin.
    const bool left = !KindOf(kind_).motionOnlyWhenHeld ||
                      x_.Xdotool({"mousemove", std::to_string(OutputWidth() + 100), "10"});
    return left && PointAt(outputX, outputY);
}

std::string WaylandSession::Log() const
{
    std::ifstream log(runtimeDir_.Path() + "/compositor.log");
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

HeadlessWeston::HeadlessWeston(bool withWindows) : dir_("kov-headless")
{
    std::vector<std::string> argv{"weston",
                                  "--backend=headless-backend.so",
                                  "--use-pixman",
                                  "--no-config",
                                  "--idle-time=0",
                                  "--socket=kov-headless",
                                  "--log=" + dir_.Path() + "/weston.log"};
    if (!withWindows) {
        argv.emplace_back("--shell=fullscreen-shell.so");
    }
    weston_ = std::make_unique<Process>(argv, std::vector<std::string>{"XDG_RUNTIME_DIR=" + dir_.Path()});
    if (!WaitUntil([&] { return std::filesystem::exists(dir_.Path() + "/kov-headless"); }, 20s)) {
        throw std::runtime_error("weston did not start");
    }
}

HeadlessWeston::~HeadlessWeston()
{
    Continue();
    weston_.reset();
}

std::vector<std::string> HeadlessWeston::Environment() const
{
    return {"XDG_RUNTIME_DIR=" + dir_.Path(), "WAYLAND_DISPLAY=kov-headless", "DISPLAY=", WaylandLeakCheckOptions()};
}

std::string WaylandLeakCheckOptions()
{
    return "LSAN_OPTIONS=suppressions=" KOV_WAYLAND_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

} // namespace kov::test
