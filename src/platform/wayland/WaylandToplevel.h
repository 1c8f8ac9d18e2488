#pragma once
// The window's toplevel: the xdg toplevel with its title, app id and one size, mapped from the
// start. Where the compositor draws decorations itself (it offers xdg-decoration: KWin, sway
// and others), the window's own toplevel asks it to, and libdecor is never loaded; elsewhere
// (GNOME, weston) libdecor's plugin draws a title bar with a close button. The window can be
// moved, minimised and closed, not resized or made full screen by the user. A compositor that
// insists on a larger size (maximised, full screen, tiled, a kiosk) gets it: the client area
// then lies centred on black in it.

#include "WaylandHandles.h"
#include "WindowLayout.h"

#include <string>

namespace kov::wayland {

class Globals;

// A size in logical pixels.
struct ContentSize {
    int width = 0;
    int height = 0;
    bool operator==(const ContentSize&) const = default;
};

// The size the window's surface takes for a configuration: its own size, or in a state whose
// size the compositor fixes (maximised, full screen, tiled) the configured size where that is
// larger, each way on its own. A configured 0 leaves the choice to the window.
ContentSize TakenSize(ContentSize own, ContentSize configured, bool fixedByCompositor);

// libdecor itself, for the connection.
class Decorations {
public:
    explicit Decorations(wl_display* display);
    Decorations(const Decorations&) = delete;
    Decorations& operator=(const Decorations&) = delete;

    libdecor* Get() const { return context_.get(); }
    // Lets the plugin handle what it has read (it may read on its own queue). Never blocks.
    void Dispatch();

private:
    static void Error(libdecor*, libdecor_error, const char* message) noexcept;

    libdecor_interface interface_{};
    DecorContext context_;
};

// What the toplevel tells the window.
class ToplevelEvents {
public:
    virtual ~ToplevelEvents() = default;
    // A configuration came and the toplevel took it, at the given size: the window commits its
    // content at that size.
    virtual void Configured(ContentSize size) noexcept = 0;
    // The user asked to close the window (its close button, or the compositor's own way).
    virtual void CloseRequested() noexcept = 0;
    // The frame changed its synchronised subsurfaces: the content surface must commit.
    virtual void CommitRequested() noexcept = 0;
};

// The toplevel around the content surface, mapped while it exists.
class Toplevel {
public:
    virtual ~Toplevel() = default;
};

// A toplevel that libdecor decorates.
class LibdecorToplevel final : public Toplevel {
public:
    // Throws RuntimeError when libdecor cannot make one (the compositor lacks xdg-shell).
    LibdecorToplevel(const Decorations& decorations, wl_surface* content, const WindowLayout& layout,
                     ToplevelEvents& events);
    LibdecorToplevel(const LibdecorToplevel&) = delete;
    LibdecorToplevel& operator=(const LibdecorToplevel&) = delete;

private:
    static void Configure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) noexcept;
    static void Close(libdecor_frame*, void* data) noexcept;
    static void CommitContent(libdecor_frame*, void* data) noexcept;
    static void DismissPopup(libdecor_frame*, const char*, void*) noexcept {}

    ToplevelEvents& events_;
    ContentSize size_;
    std::string title_;
    libdecor_frame_interface interface_{};
    DecorFrame frame_;
};

// A toplevel that the compositor decorates: an xdg toplevel of the window's own, asking for
// server-side decorations.
class ServerDecoratedToplevel final : public Toplevel {
public:
    // globals must have the xdg-shell and decoration managers.
    ServerDecoratedToplevel(const Globals& globals, wl_surface* content, const WindowLayout& layout,
                            ToplevelEvents& events);
    ServerDecoratedToplevel(const ServerDecoratedToplevel&) = delete;
    ServerDecoratedToplevel& operator=(const ServerDecoratedToplevel&) = delete;

private:
    static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) noexcept;
    static constexpr xdg_surface_listener SurfaceListener{SurfaceConfigure};
    static void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                  wl_array* states) noexcept;
    static void ToplevelClose(void* data, xdg_toplevel*) noexcept;
    static void ConfigureBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) noexcept {}
    static void WmCapabilities(void*, xdg_toplevel*, wl_array*) noexcept {}
    static constexpr xdg_toplevel_listener ToplevelListener{ToplevelConfigure, ToplevelClose, ConfigureBounds,
                                                            WmCapabilities};

    ToplevelEvents& events_;
    ContentSize size_;
    ContentSize pending_; // the size of the configuration on its way
    XdgSurface surface_;
    XdgToplevel toplevel_;
    XdgToplevelDecoration decoration_;
};

} // namespace kov::wayland
