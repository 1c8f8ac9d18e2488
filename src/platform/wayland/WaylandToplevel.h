#pragma once
// The window's toplevel: the xdg toplevel with its title, app id and one size, mapped from the
// start. Where the compositor offers xdg-decoration (KWin, sway and others) the toplevel asks it
// to draw the decorations, and reads its answer on every configuration: a compositor may leave
// them to the window, at first or later on. Where it offers none (GNOME, weston), they are the
// window's own: a title bar above the client area (WaylandTitleBar.h), over the top rows of the
// toplevel's surface, so that a compositor that places the surface places the whole window. The
// window can be moved, minimised and closed, not resized or made full screen by the user. A
// compositor that insists on a larger size (maximised, full screen, tiled, a kiosk) gets it: the
// client area then lies centred on black in it.

#include "WaylandHandles.h"
#include "WindowLayout.h"
#include "WindowLook.h"

#include <cstdint>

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

// The window's geometry on a surface of the given size (see TakenSize): the whole surface, or
// where the compositor fixes a smaller size (a narrow tile), that size in the middle of it, so
// that the client area is cut equally on both sides.
Rect WindowGeometry(ContentSize surface, ContentSize configured, bool fixedByCompositor);

// A configuration as the window takes it.
struct Configuration {
    ContentSize size;        // the toplevel surface's size, the title bar included
    Rect geometry;           // the part of it that is the window, as the compositor was told
    bool ownTitleBar = true; // the window draws its title bar (client-side decorations)
    bool active = false;     // the window has the compositor's focus
};

// What the toplevel tells the window.
class ToplevelEvents {
public:
    virtual ~ToplevelEvents() = default;
    // A configuration came and the toplevel took it: the window commits its content for it.
    virtual void Configured(const Configuration& configuration) noexcept = 0;
    // The compositor asked to close the window.
    virtual void CloseRequested() noexcept = 0;
};

// The toplevel around the content surface, mapped while it exists.
class Toplevel {
public:
    // globals must have xdg-shell; the decoration manager is used where it is there.
    Toplevel(const Globals& globals, wl_surface* content, const WindowLayout& layout, ToplevelEvents& events);
    Toplevel(const Toplevel&) = delete;
    Toplevel& operator=(const Toplevel&) = delete;

    // The window's geometry on its surface and its size limits, with the window's own title bar
    // or without; they take effect at the surface's next commit.
    void SetFrame(Rect geometry, bool ownTitleBar);
    // What the title bar asks of the compositor, with the serial of the input that asked.
    void Move(wl_seat* seat, std::uint32_t serial);
    void ShowMenu(wl_seat* seat, std::uint32_t serial, int x, int y);
    void Minimise();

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
    static void DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) noexcept;
    static constexpr zxdg_toplevel_decoration_v1_listener DecorationListener{DecorationConfigure};

    ToplevelEvents& events_;
    const ContentSize size_; // the client area's
    // The configuration on its way, complete with the xdg_surface's configure.
    ContentSize configuredSize_;
    bool fixed_ = false;
    bool fullscreen_ = false;
    bool active_ = false;
    bool clientSide_ = true; // the decorations are the window's

    XdgSurface surface_;
    XdgToplevel toplevel_;
    XdgToplevelDecoration decoration_;
};

} // namespace kov::wayland
