#include "XSession.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kov::test {

XSession::XSession(const XSessionOptions& options)
{
    // Xvfb picks a free display itself and writes its number to the given descriptor.
    int out = -1;
    std::vector<std::string> server{
        "Xvfb",
        "-displayfd",
        "1",
        "-screen",
        "0",
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x" + std::to_string(options.depth),
        "-nolisten",
        "tcp"};
    server.insert(server.end(), options.serverArguments.begin(), options.serverArguments.end());
    server_ = std::make_unique<Process>(server, std::vector<std::string>{}, &out);
    std::string number;
    pollfd readable{out, POLLIN, 0};
    char c = 0;
    while (poll(&readable, 1, 10000) > 0 && read(out, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(out);
    if (number.empty()) {
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
    connection_.reset(xcb_connect(display_.c_str(), nullptr));
    if (xcb_connection_has_error(connection_.get()) != 0) {
        throw std::runtime_error("cannot connect to Xvfb");
    }
    if (options.windowManager) {
        StartWindowManager();
    }
    // The pointer starts in a corner where no window opens, so that nothing moves it over a
    // window unless a test does.
    if (!Xdotool({"mousemove", std::to_string(options.width - 1), std::to_string(options.height - 1)})) {
        throw std::runtime_error("xdotool cannot move the pointer");
    }
}

// wmctrl answers halfway through openbox's start already; a window mapped before openbox has
// finished starting is never managed. The desktop mode is known only once it has. openbox gets
// one chance: a window manager that does not come up is a fault of the fixture, to be seen.
void XSession::StartWindowManager()
{
    int out = -1;
    windowManager_ = Start({"openbox", "--sm-disable"}, &out, true);
    // Kept open for the session: openbox must never write into a closed pipe.
    windowManagerOutput_ = std::make_unique<OutputLines>(out);
    const bool ready = WaitUntil(
        [this] {
            const auto info = Run({"wmctrl", "-m"});
            return info && info->find("desktop\" mode: OFF") != std::string::npos;
        },
        30s, 50ms);
    if (ready) {
        return;
    }
    std::string said;
    while (const auto line = windowManagerOutput_->Next(100ms)) {
        said += *line + "\n";
    }
    windowManager_.reset();
    throw std::runtime_error("openbox did not start within 30 s; it said:\n" + said);
}

void XSession::Disconnect::operator()(xcb_connection_t* connection) const
{
    xcb_disconnect(connection);
}

XSession::~XSession()
{
    connection_.reset();
    windowManager_.reset();
    if (server_ && server_->Running()) {
        server_->Signal(SIGTERM);
        server_->WaitFor(5s);
    }
}

std::vector<std::string> XSession::Environment() const
{
    return {"DISPLAY=" + display_, "WAYLAND_DISPLAY="};
}

std::optional<std::string> XSession::Run(const std::vector<std::string>& argv) const
{
    return OutputOf(argv, Environment());
}

bool XSession::AnnounceDoubleResolution() const
{
    return Run({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                "Xft.dpi:\t192\nXft.antialias:\t1\n"})
        .has_value();
}

std::unique_ptr<Process> XSession::Start(const std::vector<std::string>& argv, int* stdoutPipe, bool withStderr,
                                         const std::vector<std::string>& environment) const
{
    std::vector<std::string> all = Environment();
    all.insert(all.end(), environment.begin(), environment.end());
    return std::make_unique<Process>(argv, all, stdoutPipe, withStderr);
}

bool XSession::Xdotool(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Run(argv).has_value();
}

std::optional<std::string> XSession::FindWindow(pid_t pid, std::chrono::milliseconds timeout) const
{
    std::optional<std::string> found;
    WaitUntil(
        [&] {
            const auto ids = Run(
                {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^KOV "});
            if (ids && !ids->empty()) {
                found = ids->substr(0, ids->find('\n'));
            }
            return found.has_value();
        },
        timeout, 50ms);
    return found;
}

// One process a screenshot (import writes a binary PPM: "P6 <width> <height> 255\n" + RGB), so
// that a busy machine can still take several a second.
std::optional<Screenshot> XSession::Capture(const std::string& window) const
{
    // Read back on the test's own connection where it can be (a 24-bit screen): a process of
    // ImageMagick's for each look costs a tenth of a second of a core, which tests that poll the
    // window take from the program they watch.
    if (auto shot = ReadBack(window)) {
        return shot;
    }
    const auto ppm = Run({"import", "-silent", "-window", window, "-depth", "8", "ppm:-"});
    if (!ppm) {
        return std::nullopt;
    }
    std::istringstream header(*ppm);
    std::string magic;
    Screenshot shot;
    int maximum = 0;
    header >> magic >> shot.width >> shot.height >> maximum;
    const auto dataStart = static_cast<std::size_t>(header.tellg()) + 1;
    const auto size = static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 3;
    if (!header || magic != "P6" || maximum != 255 || ppm->size() != dataStart + size) {
        return std::nullopt;
    }
    shot.rgb.assign(ppm->begin() + static_cast<std::ptrdiff_t>(dataStart), ppm->end());
    return shot;
}

// A 24-bit screen keeps its pixels as 32-bit words, blue in the lowest byte.
std::optional<Screenshot> XSession::ReadBack(const std::string& window) const
{
    const auto id = window == "root" ? xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root
                                     : static_cast<xcb_window_t>(std::stoul(window, nullptr, 0));
    const auto geometry = xcb_get_geometry_reply(connection_.get(), xcb_get_geometry(connection_.get(), id), nullptr);
    if (geometry == nullptr) {
        return std::nullopt;
    }
    Screenshot shot{.width = geometry->width, .height = geometry->height, .rgb = {}};
    std::free(geometry);
    const auto image = xcb_get_image_reply(connection_.get(),
                                           xcb_get_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0,
                                                         static_cast<std::uint16_t>(shot.width),
                                                         static_cast<std::uint16_t>(shot.height), ~0u),
                                           nullptr);
    if (image == nullptr) {
        return std::nullopt;
    }
    const auto pixels = static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height);
    const std::uint8_t* data = xcb_get_image_data(image);
    if (image->depth == 24 && static_cast<std::size_t>(xcb_get_image_data_length(image)) == pixels * 4) {
        shot.rgb.resize(pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i) {
            shot.rgb[i * 3] = data[i * 4 + 2];
            shot.rgb[i * 3 + 1] = data[i * 4 + 1];
            shot.rgb[i * 3 + 2] = data[i * 4];
        }
    }
    std::free(image);
    return shot.rgb.empty() ? std::nullopt : std::optional<Screenshot>(std::move(shot));
}

void XSession::KillServer()
{
    server_->Signal(SIGKILL);
    server_->WaitFor(5s);
}

WindowCreationWatch::WindowCreationWatch(const std::string& display)
    : connection_(xcb_connect(display.c_str(), nullptr))
{
    if (xcb_connection_has_error(connection_) != 0) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked: the watch counts only from the moment the server has taken the mask.
    std::free(xcb_request_check(connection_,
                                xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK, &mask)));
}

WindowCreationWatch::~WindowCreationWatch()
{
    xcb_disconnect(connection_);
}

bool WindowCreationWatch::Catch()
{
    if (xcb_connection_has_error(connection_) != 0) {
        return false;
    }
    // The reply comes after every event the server sent before it.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const int type = event->response_type & 0x7f;
        created_ += type == XCB_CREATE_NOTIFY ? 1 : 0;
        shown_ += type == XCB_MAP_NOTIFY ? 1 : 0;
        std::free(event);
    }
    return true;
}

int WindowCreationWatch::Created()
{
    return Catch() ? created_ : -1;
}

int WindowCreationWatch::Shown()
{
    return Catch() ? shown_ : -1;
}

} // namespace kov::test
