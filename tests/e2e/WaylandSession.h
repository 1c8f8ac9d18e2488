#pragma once
// A Wayland session for end-to-end tests: a compositor nested on a private X server (its output
// is a window there), with its output at a given scale. Programs get a real Wayland display with
// a pointer and a keyboard; xdotool on the X server drives them, and the output is read back
// from the compositor's window. The compositors differ in a few settings only, kept in one table
// in WaylandSession.cpp.

#include "XSession.h"

#include <csignal>
#include <stdexcept>
#include <string>

namespace kov::test {

enum class Compositor {
    Weston, // weston's desktop shell, pixman renderer: the client decorates its window
    Kiosk,  // weston's kiosk shell: every window is made as large as the output
    Mutter, // GNOME's compositor, nested, on Mesa's software GL: the client decorates its window
    KWin,   // KDE's compositor, QPainter renderer: it decorates windows itself (xdg-decoration)
    // wlroots' compositors, which refuse to run as root: when the tests run as root, they run as
    // a system user of the tests' own (kovtest), at output scale 1 only.
    Sway, // a tiling compositor; it decorates windows itself (xdg-decoration), floats fixed-size ones
    Cage, // a kiosk: every window as large as the output
};

// The short name of a compositor, for test names and messages.
std::string NameOf(Compositor compositor);

// Thrown when a compositor that tests run by hand may do without cannot run on this machine;
// tests on it are skipped with this reason. In the test command it is never thrown: a compositor
// that the command installed and that does not run is a failure.
class CompositorUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WaylandSession {
public:
    // Throws CompositorUnavailable, or std::runtime_error if a compositor every machine has
    // does not start.
    WaylandSession(Compositor compositor, int outputScale);
    explicit WaylandSession(int outputScale) : WaylandSession(Compositor::Weston, outputScale) {}
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    Compositor Kind() const { return kind_; }
    int Scale() const { return scale_; }
    // The output's size in output pixels.
    int OutputWidth() const;
    int OutputHeight() const;

    // The environment of a program in this session: the Wayland display, the X display too, as
    // a desktop session that runs X programs has it, and the session's bus where it has one.
    std::vector<std::string> Environment() const;
    // The path of the compositor's Wayland socket, for a connection of the test's own.
    std::string DisplaySocket() const;
    // Starts a program in the session, with more environment entries if given.
    std::unique_ptr<Process> Start(const std::vector<std::string>& argv, int* stdoutPipe = nullptr,
                                   bool withStderr = false, const std::vector<std::string>& environment = {}) const;

    const XSession& X() const { return x_; }
    // A directory of the session's own, removed with it.
    const std::string& Directory() const { return runtimeDir_.Path(); }
    // The compositor's output as it is on show, in output pixels.
    std::optional<Screenshot> CaptureOutput() const;
    // Moves the pointer to an output pixel, with real input.
    bool PointAt(int outputX, int outputY) const;
    // Brings the pointer to an output pixel so that the program under it is told where it is,
    // with no button held: where the compositor passes on no plain motion (nested mutter sends
    // motion only while a button is held, and entries), the pointer leaves the output first and
    // comes in again there.
    bool EnterAt(int outputX, int outputY) const;
    // Real key presses and button clicks (xdotool's key and click arguments), where the
    // pointer is.
    bool Xdotool(const std::vector<std::string>& arguments) const { return x_.Xdotool(arguments); }
    // Runs a command of sway's (swaymsg's argument: "[app_id=...] border csd"); what it answered,
    // or nullopt if it failed or the session is not sway's.
    std::optional<std::string> SwayCommand(const std::string& command) const;
    // Brings the pointer to the output's top-left corner, where no window opens, as the session
    // starts with it: a session is left so for the next test.
    void ParkPointer() const;
    // Ends the compositor at once, as a crash would.
    void KillCompositor();
    // Whether the compositor still runs.
    bool CompositorRunning() const;
    // What the compositor logged, for failure messages.
    std::string Log() const;

private:
    void StartBus();

    Compositor kind_;
    int scale_;
    XSession x_;
    TemporaryFolder runtimeDir_;
    std::unique_ptr<Process> bus_;
    std::unique_ptr<Process> compositor_;
    std::string outputWindow_;
    std::string socket_; // the Wayland socket's name in the runtime directory
};

// weston without a screen or input (no seat at all), its socket in a folder of its own; without
// xdg-shell if asked (the full-screen shell has none).
class HeadlessWeston {
public:
    explicit HeadlessWeston(bool withWindows);
    ~HeadlessWeston();
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    // A client's environment: the socket, no X display, the leak check's options.
    std::vector<std::string> Environment() const;
    pid_t Pid() const { return weston_->Pid(); }
    // Lets a weston stopped with SIGSTOP go on.
    void Continue() const { weston_->Signal(SIGCONT); }

private:
    TemporaryFolder dir_;
    std::unique_ptr<Process> weston_;
};

// The leak check's options for a program in a Wayland session: the suppressions of leaks that
// are the libraries' it loads there, not its own (tests/e2e/wayland-lsan.supp).
std::string WaylandLeakCheckOptions();

} // namespace kov::test
