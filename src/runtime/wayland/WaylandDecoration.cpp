#include "WaylandDecoration.h"

#include "FormRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kov::wayland {

namespace {

// The desktop entry's id, by which the desktop matches the window to its launcher and icon.
constexpr const char* AppId = "org.kov.KOV";

// libdecor's title bar plugin asks the session bus for the cursor settings. Where the session
// has no bus, libdbus would start one for it: it forks, execs dbus-launch along PATH, and a bus
// daemon started so outlives the program. An address of a kind libdbus does not know makes the
// lookup fail at once instead, and the plugin keeps its default cursor. A bus that the
// environment or the runtime directory names is left alone. Runs before the program has a
// second thread, as changing the environment must.
void KeepTheSessionBusFromBeingStarted()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        return;
    }
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    std::error_code unreadable;
    if (runtimeDir != nullptr && std::filesystem::exists(std::filesystem::path(runtimeDir) / "bus", unreadable)) {
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

} // namespace

Decorations::Decorations(wl_display* display)
{
    interface_.error = Error;
    KeepTheSessionBusFromBeingStarted();
    context_ = DecorContext(libdecor_new(display, &interface_));
    if (!context_) {
        throw RuntimeError("cannot start libdecor for the window's frame");
    }
}

// libdecor 0.1 gives its error callback no way back to this object; the failure itself shows
// where it matters, as a frame that cannot be made.
void Decorations::Error(libdecor*, libdecor_error, const char* message) noexcept
{
    std::fprintf(stderr, "kov: window frame: %s\n", message);
}

void Decorations::Dispatch()
{
    // A failure here is a broken connection (which the connection itself then reports) or an
    // interrupted wait, which the next pump makes up for.
    libdecor_dispatch(context_.get(), 0);
}

DecoratedFrame::DecoratedFrame(const Decorations& decorations, wl_surface* content, const WindowLayout& layout,
                               FrameEvents& events)
    : events_(events), width_(layout.clientWidth), height_(layout.clientHeight), title_(layout.caption)
{
    interface_.configure = Configure;
    interface_.close = Close;
    interface_.commit = CommitContent;
    interface_.dismiss_popup = DismissPopup;
    frame_ = DecorFrame(libdecor_decorate(decorations.Get(), content, &interface_, this));
    if (!frame_) {
        throw RuntimeError("the Wayland compositor cannot show the window (no xdg-shell)");
    }
    libdecor_frame* frame = frame_.get();
    libdecor_frame_set_title(frame, title_.c_str());
    libdecor_frame_set_app_id(frame, AppId);
    libdecor_frame_unset_capabilities(frame,
                                      static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE |
                                                                         LIBDECOR_ACTION_FULLSCREEN));
    libdecor_frame_set_min_content_size(frame, width_, height_);
    libdecor_frame_set_max_content_size(frame, width_, height_);
    libdecor_frame_map(frame);
}

// The window's one size, whatever size the configuration suggests.
void DecoratedFrame::Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) noexcept
{
    auto& self = *static_cast<DecoratedFrame*>(data);
    const DecorState state(libdecor_state_new(self.width_, self.height_));
    libdecor_frame_commit(frame, state.get(), configuration);
    self.events_.Configured();
}

void DecoratedFrame::Close(libdecor_frame*, void* data) noexcept
{
    static_cast<DecoratedFrame*>(data)->events_.CloseRequested();
}

void DecoratedFrame::CommitContent(libdecor_frame*, void* data) noexcept
{
    static_cast<DecoratedFrame*>(data)->events_.CommitRequested();
}

} // namespace kov::wayland
