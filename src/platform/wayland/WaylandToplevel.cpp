/*
 * Creates the xdg_surface and xdg_toplevel for the content surface, and a decoration object asking
 * for server-side decorations where the manager exists, then commits once with no buffer so that
 * the compositor sends a first configuration. Compositor events reach static listener functions
 * with the Toplevel as their data. ToplevelConfigure and DecorationConfigure only record the
 * pending size, states and decoration mode. SurfaceConfigure ends each configuration: it acks it,
 * derives the surface size and window geometry through TakenSize and WindowGeometry, applies them
 * with SetFrame and passes the result to ToplevelEvents.
 */
#include "WaylandToplevel.h"

#include "AppId.h"
#include "TitleBarLook.h"
#include "WaylandGlobals.h"

#include <algorithm>
#include <string>

namespace kov::wayland {

namespace {

// No output is this large; a compositor that configures more is not followed further, so that
// the sizes of buffers stay far inside int.
constexpr int LargestSide = 16384;

} // namespace

ContentSize TakenSize(ContentSize own, ContentSize configured, bool fixedByCompositor)
{
    // Outside a maximised, full-screen or tiled state the configured size is ignored entirely.
    if (!fixedByCompositor) {
        return own;
    }
    // Example: own {640, 510} and configured {1920, 1080} give {1920, 1080}. A configured 0 is
    // raised to own, and 20000 is cut to 16384. The max keeps the upper bound no smaller than the
    // lower one, as std::clamp requires, even when own is larger than LargestSide.
    return {std::clamp(configured.width, own.width, std::max(own.width, LargestSide)),
            std::clamp(configured.height, own.height, std::max(own.height, LargestSide))};
}

Rect WindowGeometry(ContentSize surface, ContentSize configured, bool fixedByCompositor)
{
    // TakenSize never makes the surface smaller than own, so imposed < whole only when the
    // compositor fixes a side smaller than the window's own; 0 or an unfixed state keeps the whole
    // side.
    const auto side = [fixedByCompositor](int whole, int imposed) {
        return fixedByCompositor && imposed > 0 && imposed < whole ? imposed : whole;
    };
    const int width = side(surface.width, configured.width);
    const int height = side(surface.height, configured.height);
    // Example: surface width 640 and imposed 400 give x = (640 - 400) / 2 = 120; an odd difference
    // rounds down.
    return {(surface.width - width) / 2, (surface.height - height) / 2, width, height};
}

// toplevel_ is made from surface_, which works because surface_ is declared, and so initialised,
// before it.
Toplevel::Toplevel(const Globals& globals, wl_surface* content, const WindowLayout& layout, ToplevelEvents& events)
    : events_(events),
      size_{layout.clientWidth, layout.clientHeight},
      surface_(xdg_wm_base_get_xdg_surface(globals.WmBase(), content)),
      toplevel_(xdg_surface_get_toplevel(surface_.get()))
{
    xdg_surface_add_listener(surface_.get(), &SurfaceListener, this);
    xdg_toplevel_add_listener(toplevel_.get(), &ToplevelListener, this);
    // The copy into a std::string gives c_str a NUL-terminated title.
    xdg_toplevel_set_title(toplevel_.get(), std::string(layout.caption).c_str());
    xdg_toplevel_set_app_id(toplevel_.get(), AppId);
    if (globals.DecorationManager() != nullptr) {
        decoration_.reset(
            zxdg_decoration_manager_v1_get_toplevel_decoration(globals.DecorationManager(), toplevel_.get()));
        zxdg_toplevel_decoration_v1_add_listener(decoration_.get(), &DecorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_.get(), ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        clientSide_ = false; // what is asked for, until the compositor answers otherwise
    }
    // The limits of the window as it will most likely be, so that the compositor places it
    // whole from the first configuration on.
    SetFrame({0, 0, size_.width, size_.height + (clientSide_ ? TitleBarHeight : 0)}, clientSide_);
    // The first commit, with no buffer, asks for the first configuration.
    wl_surface_commit(content);
}

// Equal minimum and maximum sizes hold the window at its one size, client area plus any title bar.
void Toplevel::SetFrame(Rect geometry, bool ownTitleBar)
{
    const int bar = ownTitleBar ? TitleBarHeight : 0;
    xdg_surface_set_window_geometry(surface_.get(), geometry.x, geometry.y, geometry.width, geometry.height);
    xdg_toplevel_set_min_size(toplevel_.get(), size_.width, size_.height + bar);
    xdg_toplevel_set_max_size(toplevel_.get(), size_.width, size_.height + bar);
}

void Toplevel::Move(wl_seat* seat, std::uint32_t serial)
{
    xdg_toplevel_move(toplevel_.get(), seat, serial);
}

void Toplevel::ShowMenu(wl_seat* seat, std::uint32_t serial, int x, int y)
{
    xdg_toplevel_show_window_menu(toplevel_.get(), seat, serial, x, y);
}

void Toplevel::Minimise()
{
    xdg_toplevel_set_minimized(toplevel_.get());
}

void Toplevel::ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                                 wl_array* states) noexcept
{
    auto& self = *static_cast<Toplevel*>(data);
    // Each configure lists every state that holds, so any state not listed is off.
    self.fixed_ = false;
    self.fullscreen_ = false;
    self.active_ = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    // wl_array's size is in bytes; each state is one 32-bit value.
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        switch (state[i]) {
        // Full screen also counts as a compositor-fixed size.
        case XDG_TOPLEVEL_STATE_FULLSCREEN: self.fullscreen_ = true; [[fallthrough]];
        case XDG_TOPLEVEL_STATE_MAXIMIZED:
        case XDG_TOPLEVEL_STATE_TILED_LEFT:
        case XDG_TOPLEVEL_STATE_TILED_RIGHT:
        case XDG_TOPLEVEL_STATE_TILED_TOP:
        case XDG_TOPLEVEL_STATE_TILED_BOTTOM: self.fixed_ = true; break;
        case XDG_TOPLEVEL_STATE_ACTIVATED: self.active_ = true; break;
        default: break;
        }
    }
    // A width or height of 0 leaves that side to the window; TakenSize and WindowGeometry treat it
    // so.
    self.configuredSize_ = {width, height};
}

void Toplevel::DecorationConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) noexcept
{
    // Any mode other than server-side leaves the decorations to the window.
    static_cast<Toplevel*>(data)->clientSide_ = mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

// The toplevel's configuration is complete: take it.
void Toplevel::SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) noexcept
{
    auto& self = *static_cast<Toplevel*>(data);
    // The frame set below takes effect with the commit that the Configured handler makes.
    xdg_surface_ack_configure(surface, serial);
    // A full-screen window has no title bar, whoever would draw it.
    const bool ownTitleBar = self.clientSide_ && !self.fullscreen_;
    const ContentSize own{self.size_.width, self.size_.height + (ownTitleBar ? TitleBarHeight : 0)};
    const ContentSize size = TakenSize(own, self.configuredSize_, self.fixed_);
    const Rect geometry = WindowGeometry(size, self.configuredSize_, self.fixed_);
    self.SetFrame(geometry, ownTitleBar);
    self.events_.Configured({size, geometry, ownTitleBar, self.active_});
}

void Toplevel::ToplevelClose(void* data, xdg_toplevel*) noexcept
{
    static_cast<Toplevel*>(data)->events_.CloseRequested();
}

} // namespace kov::wayland
