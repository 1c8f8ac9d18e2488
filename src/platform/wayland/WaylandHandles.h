/*
 * Each Destroy overload names the request that ends one type. ProxyDeleter forwards to whichever
 * overload matches the pointer's static type, so Proxy<T> compiles only for types that have one
 * here. Resetting or destroying the owner sends that request exactly once. Destroying a WlDisplay
 * disconnects and closes the connection, so every proxy made on it must be gone before it.
 */
#pragma once
// Owners for what the Wayland back end holds: client-side proxies (each destroyed with its own
// request) and cursor themes.

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <single-pixel-buffer-v1-client-protocol.h>
#include <viewporter-client-protocol.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

#include <memory>

namespace kov::wayland {

// How each kind of proxy goes: with its destructor request, or its release request where the
// compositor knows one (so that it frees its side too). libwayland's own destroy functions are
// static inline, which no type with external linkage may name: hence these wrappers.
inline void Destroy(wl_display* display)
{
    // Disconnecting frees the display and closes the socket; it sends no request.
    wl_display_disconnect(display);
}
inline void Destroy(wl_registry* registry)
{
    wl_registry_destroy(registry);
}
inline void Destroy(wl_compositor* compositor)
{
    wl_compositor_destroy(compositor);
}
inline void Destroy(wl_subcompositor* subcompositor)
{
    wl_subcompositor_destroy(subcompositor);
}
inline void Destroy(wl_shm* shm)
{
    wl_shm_destroy(shm);
}
inline void Destroy(wl_shm_pool* pool)
{
    wl_shm_pool_destroy(pool);
}
inline void Destroy(wl_surface* surface)
{
    wl_surface_destroy(surface);
}
inline void Destroy(wl_subsurface* subsurface)
{
    wl_subsurface_destroy(subsurface);
}
inline void Destroy(wl_region* region)
{
    wl_region_destroy(region);
}
inline void Destroy(wl_buffer* buffer)
{
    wl_buffer_destroy(buffer);
}
inline void Destroy(wl_callback* callback)
{
    wl_callback_destroy(callback);
}
inline void Destroy(wl_event_queue* queue)
{
    wl_event_queue_destroy(queue);
}
inline void Destroy(wl_output* output)
{
    // An output bound at version 2 (a compositor offering only 2) has no release request and is
    // destroyed on the client side only; at version 3 the compositor frees its side too.
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output);
    } else {
        wl_output_destroy(output);
    }
}
inline void Destroy(wl_seat* seat)
{
    // wl_seat gained release in version 5, so a seat bound at 4 or lower takes the client-side
    // destroy.
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
        wl_seat_release(seat);
    } else {
        wl_seat_destroy(seat);
    }
}
inline void Destroy(wl_pointer* pointer)
{
    // A pointer, keyboard or touch proxy takes the version of the seat it was got from, so a seat
    // bound below 3 yields ones without release.
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
        wl_pointer_release(pointer);
    } else {
        wl_pointer_destroy(pointer);
    }
}
inline void Destroy(wl_keyboard* keyboard)
{
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
        wl_keyboard_release(keyboard);
    } else {
        wl_keyboard_destroy(keyboard);
    }
}
inline void Destroy(wl_touch* touch)
{
    if (wl_touch_get_version(touch) >= WL_TOUCH_RELEASE_SINCE_VERSION) {
        wl_touch_release(touch);
    } else {
        wl_touch_destroy(touch);
    }
}
inline void Destroy(wl_cursor_theme* theme)
{
    // A cursor theme is no proxy: destroying it frees its images and the shared memory behind
    // them, so buffers taken from it must not outlive it.
    wl_cursor_theme_destroy(theme);
}
inline void Destroy(wp_viewporter* viewporter)
{
    wp_viewporter_destroy(viewporter);
}
inline void Destroy(wp_viewport* viewport)
{
    wp_viewport_destroy(viewport);
}
inline void Destroy(wp_single_pixel_buffer_manager_v1* manager)
{
    wp_single_pixel_buffer_manager_v1_destroy(manager);
}
inline void Destroy(xdg_wm_base* base)
{
    // xdg-shell forbids destroying the base while surfaces made from it live, so those must go
    // first.
    xdg_wm_base_destroy(base);
}
inline void Destroy(xdg_surface* surface)
{
    // The role object (the toplevel) must be destroyed before its xdg_surface, and the xdg_surface
    // before its wl_surface.
    xdg_surface_destroy(surface);
}
inline void Destroy(xdg_toplevel* toplevel)
{
    xdg_toplevel_destroy(toplevel);
}
inline void Destroy(zxdg_decoration_manager_v1* manager)
{
    zxdg_decoration_manager_v1_destroy(manager);
}
// It must go before the toplevel it decorates; destroying the toplevel first is a protocol error.
inline void Destroy(zxdg_toplevel_decoration_v1* decoration)
{
    zxdg_toplevel_decoration_v1_destroy(decoration);
}

// The call is resolved per T at compile time; a T without a Destroy overload fails to compile
// rather than leaking.
struct ProxyDeleter {
    template <typename T>
    void operator()(T* proxy) const
    {
        Destroy(proxy);
    }
};

// A proxy (or cursor theme) that goes when its owner does.
template <typename T>
using Proxy = std::unique_ptr<T, ProxyDeleter>;

using WlDisplay = Proxy<wl_display>;
using WlEventQueue = Proxy<wl_event_queue>;
using WlRegistry = Proxy<wl_registry>;
using WlCompositor = Proxy<wl_compositor>;
using WlSubcompositor = Proxy<wl_subcompositor>;
using WlShm = Proxy<wl_shm>;
using WlShmPool = Proxy<wl_shm_pool>;
using WlOutput = Proxy<wl_output>;
using WlSurface = Proxy<wl_surface>;
using WlSubsurface = Proxy<wl_subsurface>;
using WlRegion = Proxy<wl_region>;
using WlBuffer = Proxy<wl_buffer>;
using WlCallback = Proxy<wl_callback>;
using WlSeat = Proxy<wl_seat>;
using WlPointer = Proxy<wl_pointer>;
using WlKeyboard = Proxy<wl_keyboard>;
using WlTouch = Proxy<wl_touch>;
using WlCursorTheme = Proxy<wl_cursor_theme>;
using WpViewporter = Proxy<wp_viewporter>;
using WpViewport = Proxy<wp_viewport>;
using WpSinglePixelBufferManager = Proxy<wp_single_pixel_buffer_manager_v1>;
using XdgWmBase = Proxy<xdg_wm_base>;
using XdgSurface = Proxy<xdg_surface>;
using XdgToplevel = Proxy<xdg_toplevel>;
using XdgDecorationManager = Proxy<zxdg_decoration_manager_v1>;
using XdgToplevelDecoration = Proxy<zxdg_toplevel_decoration_v1>;

} // namespace kov::wayland
