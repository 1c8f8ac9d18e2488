#pragma once
// A Wayland session for end-to-end tests: the weston compositor with its output at a given
// scale, shown as a window on a private X server (weston's X11 backend). Programs get a real
// Wayland display with a pointer and a keyboard; xdotool on the X server drives them, and the
// output is read back from weston's window.

#include "XSession.h"

#include <string>

namespace kov::test {

class WaylandSession {
public:
    explicit WaylandSession(int outputScale); // throws if weston cannot be started
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    int Scale() const { return scale_; }

    // The environment of a program in this session: the Wayland display, and the X display
    // too, as a desktop session that runs X programs has it.
    std::vector<std::string> Environment() const;
    // Starts a program in the session, with more environment entries if given.
    std::unique_ptr<Process> Start(const std::vector<std::string>& argv, int* stdoutPipe = nullptr,
                                   bool withStderr = false, const std::vector<std::string>& environment = {}) const;

    const XSession& X() const { return x_; }
    // A directory of the session's own, removed with it.
    const std::string& Directory() const { return runtimeDir_; }
    // The compositor's output as it is on show, in output pixels.
    std::optional<Screenshot> CaptureOutput() const;
    // Moves the pointer to an output pixel, with real input.
    bool PointAt(int outputX, int outputY) const;
    // Real key presses and button clicks (xdotool's key and click arguments), where the
    // pointer is.
    bool Xdotool(const std::vector<std::string>& arguments) const { return x_.Xdotool(arguments); }
    // Ends the compositor at once, as a crash would.
    void KillCompositor();
    // What weston logged, for failure messages.
    std::string Log() const;

private:
    int scale_;
    XSession x_;
    std::string runtimeDir_;
    std::unique_ptr<Process> weston_;
    std::string outputWindow_;
};

// The leak check's options for a program in a Wayland session: libdecor's title bar plugin
// loads libraries that keep memory for the life of the process (tests/e2e/wayland-lsan.supp).
std::string WaylandLeakCheckOptions();

} // namespace kov::test
