#pragma once
// The compositor's globals the window uses: surfaces, subsurfaces, shared memory, and the
// outputs and the seat, which it hands on as they come and go, xdg-shell, and where the
// compositor draws window decorations itself, the xdg-decoration manager.

#include "WaylandConnection.h"
#include "WaylandHandles.h"
#include "WaylandOutputs.h"
#include "WaylandSeat.h"

#include <cstdint>

namespace kov::wayland {

class Globals {
public:
    // Binds the globals and waits until the outputs have told their scales. Throws
    // RuntimeError when the compositor lacks one the window cannot do without (xdg-shell too).
    Globals(Connection& connection, Outputs& outputs, Seat& seat);
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    wl_compositor* Compositor() const { return compositor_.get(); }
    wl_subcompositor* Subcompositor() const { return subcompositor_.get(); }
    wl_shm* Shm() const { return shm_.get(); }
    xdg_wm_base* WmBase() const { return wmBase_.get(); }
    // Null where the compositor offers no xdg-decoration.
    zxdg_decoration_manager_v1* DecorationManager() const { return decorationManager_.get(); }
    // Null where the compositor offers none: surfaces then cannot be stretched, nor buffers be
    // made of one pixel's colour.
    wp_viewporter* Viewporter() const { return viewporter_.get(); }
    wp_single_pixel_buffer_manager_v1* SinglePixelBuffers() const { return singlePixelBuffers_.get(); }
    // Whether surfaces take a buffer scale (wl_compositor version 3 on).
    bool ScalesBuffers() const;

private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) noexcept;
    static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name) noexcept;
    static constexpr wl_registry_listener Listener{Global, GlobalRemove};
    static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) noexcept { xdg_wm_base_pong(base, serial); }
    static constexpr xdg_wm_base_listener WmBaseListener{Ping};

    // Binds xdg-shell, and the decoration manager where the compositor offers it.
    void BindShell();

    struct Offer {
        std::uint32_t name = 0;
        std::uint32_t version = 0;
    };

    Outputs& outputs_;
    Seat& seat_;
    WlRegistry registry_;
    WlCompositor compositor_;
    WlSubcompositor subcompositor_;
    WlShm shm_;
    WpViewporter viewporter_;
    WpSinglePixelBufferManager singlePixelBuffers_;
    Offer wmBaseOffer_;
    Offer decorationOffer_;
    XdgWmBase wmBase_;
    XdgDecorationManager decorationManager_;
};

} // namespace kov::wayland
