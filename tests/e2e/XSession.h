#pragma once
// A private X server (Xvfb) with a window manager (openbox) for end-to-end tests, and the
// tools that drive it: xdotool for real input, wmctrl for close requests, import for pixels.

#include "Process.h"
#include "Screenshot.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace kov::test {

struct XSessionOptions {
    int width = 1024;
    int height = 768;
    bool windowManager = true;
    int depth = 24; // bits a pixel of the screen (8 gives a colour-map screen, 16 true colour 5-6-5)
    std::vector<std::string> serverArguments; // more for Xvfb, e.g. {"-extension", "MIT-SHM"}
};

// A screen large enough for the window at twice the size.
inline XSessionOptions LargeScreen()
{
    XSessionOptions options;
    options.width = 1600;
    options.height = 1200;
    return options;
}

class XSession {
public:
    // Starts Xvfb and openbox; throws if either cannot be started.
    explicit XSession(const XSessionOptions& options = {});
    ~XSession();

    // The environment that puts a program on this display.
    std::vector<std::string> Environment() const;
    std::string Display() const { return display_; }
    pid_t ServerPid() const { return server_->Pid(); }

    // Runs a tool on this display; its output, or nullopt if it failed.
    std::optional<std::string> Run(const std::vector<std::string>& argv) const;
    // Starts a program on this display (its output captured into *stdoutPipe if given), with
    // more environment entries if given.
    std::unique_ptr<Process> Start(const std::vector<std::string>& argv, int* stdoutPipe = nullptr,
                                   bool withStderr = false, const std::vector<std::string>& environment = {}) const;
    // Announces 192 dots an inch to the programs on this display (Xft.dpi), as a desktop scaled
    // to 200 % does; false if that failed.
    bool AnnounceDoubleResolution() const;
    // Real input through the XTEST extension, as a person's keyboard and mouse make it.
    bool Xdotool(const std::vector<std::string>& arguments) const;

    // The top-level window of the process with the given title prefix, once it is mapped.
    std::optional<std::string> FindWindow(pid_t pid, std::chrono::milliseconds timeout) const;
    // What the window (its id, or "root") shows: read back as below on a 24-bit screen, through
    // ImageMagick's import on others.
    std::optional<Screenshot> Capture(const std::string& window) const;
    // The same read back in one request on a connection of the test's own (a 24-bit screen
    // only): a few milliseconds instead of a process, for tests that look at many pictures
    // a second.
    std::optional<Screenshot> ReadBack(const std::string& window) const;
    // Kills the X server (to test how a client survives losing it).
    void KillServer();

private:
    void StartWindowManager();

    std::string display_;
    std::unique_ptr<Process> server_;
    std::unique_ptr<Process> windowManager_;
    std::unique_ptr<OutputLines> windowManagerOutput_;
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const;
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
};

// A connection of the test's own that counts the top-level windows created on a display from
// its construction on. A program that ends before it opens a window has created none, and that
// stays known after its end: looking for its window then would prove nothing, as the server
// destroys a dead client's windows.
class WindowCreationWatch {
public:
    explicit WindowCreationWatch(const std::string& display);
    ~WindowCreationWatch();
    WindowCreationWatch(const WindowCreationWatch&) = delete;
    WindowCreationWatch& operator=(const WindowCreationWatch&) = delete;

    // The top-level windows created since the watch began (after a round trip, so that every
    // creation the server has made is counted); -1 if the watch has no connection.
    int Created();
    // The top-level windows shown (mapped) since the watch began, counted the same way.
    int Shown();

private:
    // Reads the events the server has sent up to a round trip; false without a connection.
    bool Catch();

    xcb_connection_t* connection_;
    int created_ = 0;
    int shown_ = 0;
};

} // namespace kov::test
