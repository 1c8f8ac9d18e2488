#include "WaylandToplevel.h"

#include "AppId.h"
#include "Report.h"
#include "RuntimeError.h"
#include "PlatformWindow.h"
#include "WaylandGlobals.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kov::wayland {

namespace {

// No output is this large; a compositor that configures more is not followed further, so that
// the sizes of buffers stay far inside int.
constexpr int LargestSide = 16384;

constexpr libdecor_window_state SizeFixingStates = static_cast<libdecor_window_state>(
    LIBDECOR_WINDOW_STATE_MAXIMIZED | LIBDECOR_WINDOW_STATE_FULLSCREEN | LIBDECOR_WINDOW_STATE_TILED_LEFT |
    LIBDECOR_WINDOW_STATE_TILED_RIGHT | LIBDECOR_WINDOW_STATE_TILED_TOP | LIBDECOR_WINDOW_STATE_TILED_BOTTOM);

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

ContentSize TakenSize(ContentSize own, ContentSize configured, bool fixedByCompositor)
{
    if (!fixedByCompositor) {
        return own;
    }
    return {std::clamp(configured.width, own.width, std::max(own.width, LargestSide)),
            std::clamp(configured.height, own.height, std::max(own.height, LargestSide))};
}

Decorations::Decorations(wl_display* display)
{
    interface_.error = Error;
    KeepTheSessionBusFromBeingStarted();
    context_ = DecorContext(libdecor_new(display, &interface_));
    if (!context_) {
        throw RuntimeError("cannot start libdecor for the window's frame");
    }
    // The title bar plugin binds its globals once the compositor has answered, and libdecor
    // 0.1 destroys them unchecked: unreferenced before that (the window failing to be made),
    // it would crash. Without an answer it is left as it is, for the end of the process.
    if (wl_display_roundtrip(display) < 0) {
        static_cast<void>(context_.release());
        throw DisplayLost("lost the connection to the Wayland compositor");
    }
}

// libdecor 0.1 gives its error callback no way back to this object; the failure itself shows
// where it matters, as a frame that cannot be made.
void Decorations::Error(libdecor*, libdecor_error, const char* message) noexcept
{
    Report(stderr, {"window frame: ", message != nullptr ? message : "no reason given"});
}

void Decorations::Dispatch()
{
    // A failure here is a broken connection (which the connection itself then reports) or an
    // interrupted wait, which the next pump makes up for.
    libdecor_dispatch(context_.get(), 0);
}

LibdecorToplevel::LibdecorToplevel(const Decorations& decorations, wl_surface* content, const WindowLayout& layout,
                                   ToplevelEvents& events)
    : events_(events), size_{layout.clientWidth, layout.clientHeight}, title_(layout.caption)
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
    libdecor_frame_set_min_content_size(frame, size_.width, size_.height);
    libdecor_frame_set_max_content_size(frame, size_.width, size_.height);
    libdecor_frame_map(frame);
}

void LibdecorToplevel::Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) noexcept
{
    auto& self = *static_cast<LibdecorToplevel*>(data);
    libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
    const bool fixed = libdecor_configuration_get_window_state(configuration, &state) &&
                       (state & SizeFixingStates) != 0;
    ContentSize configured;
    if (!libdecor_configuration_get_content_size(configuration, frame, &configured.width, &configured.height)) {
        configured = {};
    }
    const ContentSize size = TakenSize(self.size_, configured, fixed);
    const DecorState taken(libdecor_state_new(size.width, size.height));
    libdecor_frame_commit(frame, taken.get(), configuration);
    // libdecor works out the window's size limits before its plugin draws the frame, so from
    // the frame's borders as they were: on the first configuration, none. A compositor that
    // gets limits smaller than the window's geometry places the window anew once they are
    // right (mutter moves it across the screen). The same state committed again, before the
    // surface is, gives the limits that fit the frame as drawn.
    libdecor_frame_commit(frame, taken.get(), nullptr);
    self.events_.Configured(size);
}

void LibdecorToplevel::Close(libdecor_frame*, void* data) noexcept
{
    static_cast<LibdecorToplevel*>(data)->events_.CloseRequested();
}

void LibdecorToplevel::CommitContent(libdecor_frame*, void* data) noexcept
{
    static_cast<LibdecorToplevel*>(data)->events_.CommitRequested();
}

ServerDecoratedToplevel::ServerDecoratedToplevel(const Globals& globals, wl_surface* content,
                                                 const WindowLayout& layout, ToplevelEvents& events)
    : events_(events),
      size_{layout.clientWidth, layout.clientHeight},
      pending_(size_),
      surface_(xdg_wm_base_get_xdg_surface(globals.WmBase(), content)),
      toplevel_(xdg_surface_get_toplevel(surface_.get())),
      decoration_(zxdg_decoration_manager_v1_get_toplevel_decoration(globals.DecorationManager(), toplevel_.get()))
{
    xdg_surface_add_listener(surface_.get(), &SurfaceListener, this);
    xdg_toplevel_add_listener(toplevel_.get(), &ToplevelListener, this);
    xdg_toplevel_set_title(toplevel_.get(), std::string(layout.caption).c_str());
    xdg_toplevel_set_app_id(toplevel_.get(), AppId);
    xdg_toplevel_set_min_size(toplevel_.get(), size_.width, size_.height);
    xdg_toplevel_set_max_size(toplevel_.get(), size_.width, size_.height);
    zxdg_toplevel_decoration_v1_set_mode(decoration_.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    // The first commit, with no buffer, asks for the first configuration.
    wl_surface_commit(content);
}

void ServerDecoratedToplevel::ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                                wl_array* states) noexcept
{
    auto& self = *static_cast<ServerDecoratedToplevel*>(data);
    bool fixed = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        switch (state[i]) {
        case XDG_TOPLEVEL_STATE_MAXIMIZED:
        case XDG_TOPLEVEL_STATE_FULLSCREEN:
        case XDG_TOPLEVEL_STATE_TILED_LEFT:
        case XDG_TOPLEVEL_STATE_TILED_RIGHT:
        case XDG_TOPLEVEL_STATE_TILED_TOP:
        case XDG_TOPLEVEL_STATE_TILED_BOTTOM: fixed = true; break;
        default: break;
        }
    }
    self.pending_ = TakenSize(self.size_, {width, height}, fixed);
}

// The toplevel's configuration is complete: take it.
void ServerDecoratedToplevel::SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) noexcept
{
    auto& self = *static_cast<ServerDecoratedToplevel*>(data);
    xdg_surface_ack_configure(surface, serial);
    self.events_.Configured(self.pending_);
}

void ServerDecoratedToplevel::ToplevelClose(void* data, xdg_toplevel*) noexcept
{
    static_cast<ServerDecoratedToplevel*>(data)->events_.CloseRequested();
}

} // namespace kov::wayland
