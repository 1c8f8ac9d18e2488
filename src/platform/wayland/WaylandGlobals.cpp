/*
 * Binds the compositor's globals in two round trips. During the first, the registry listener binds
 * each singleton it needs, only records the xdg-shell and decoration offers, and hands outputs and
 * seats to Outputs and Seat. The constructor then binds the recorded offers. The second round trip
 * lets the freshly bound outputs and seat send their first events before the window is built.
 * Outputs and Seat also hear of every removal and ignore names they do not hold.
 */
#include "WaylandGlobals.h"

#include "RuntimeError.h"

#include <algorithm>
#include <string_view>

namespace kov::wayland {

namespace {

// Binds at the lower of the offered version and the one the code is written for. Offered 6 and
// wanted 4 gives 4; offered 2 and wanted 3 gives 2. A proxy can therefore be older than wanted, so
// newer requests need a version check, as the release requests in Destroy have.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted)
{
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

} // namespace

Globals::Globals(Connection& connection, Outputs& outputs, Seat& seat)
    : outputs_(outputs), seat_(seat), registry_(wl_display_get_registry(connection.Get()))
{
    // The listener must be in place before the round trip, or the global announcements it delivers
    // would go unheard.
    wl_registry_add_listener(registry_.get(), &Listener, this);
    connection.Roundtrip(); // the globals
    // Comes after the first round trip because the offers it binds are only recorded while the
    // announcements arrive.
    BindShell();
    connection.Roundtrip(); // what the bound ones say at once: output scales, seat capabilities
    // Checked only after both round trips, once every announcement has been seen.
    if (!compositor_ || !subcompositor_ || !shm_) {
        throw RuntimeError("the Wayland compositor lacks surfaces, subsurfaces or shared memory");
    }
    if (!wmBase_) {
        throw RuntimeError("the Wayland compositor cannot show windows (it has no xdg-shell)");
    }
}

void Globals::BindShell()
{
    // A name of 0 is the Offer's default: no xdg_wm_base was announced, and the constructor then
    // throws.
    if (wmBaseOffer_.name == 0) {
        return;
    }
    wmBase_ = XdgWmBase(
        Bind<xdg_wm_base>(registry_.get(), wmBaseOffer_.name, xdg_wm_base_interface, wmBaseOffer_.version, 2));
    // The listener answers each ping with a pong; a client that never answers may be taken as
    // unresponsive by the compositor.
    xdg_wm_base_add_listener(wmBase_.get(), &WmBaseListener, nullptr);
    // Reached only once xdg-shell is bound, so the decoration manager is never bound without it.
    if (decorationOffer_.name == 0) {
        return;
    }
    decorationManager_ = XdgDecorationManager(Bind<zxdg_decoration_manager_v1>(
        registry_.get(), decorationOffer_.name, zxdg_decoration_manager_v1_interface, decorationOffer_.version, 1));
}

bool Globals::ScalesBuffers() const
{
    // Valid after construction only, since the constructor throws when the compositor is missing.
    return wl_compositor_get_version(compositor_.get()) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
}

void Globals::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) noexcept
{
    auto& self = *static_cast<Globals*>(data);
    const std::string_view kind(interface);
    // The `!self.compositor_` test keeps the first announcement of each singleton; a second one is
    // left unbound.
    if (kind == wl_compositor_interface.name && !self.compositor_) {
        // Version 4 brings damage in buffer pixels.
        self.compositor_ = WlCompositor(Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4));
    } else if (kind == wl_subcompositor_interface.name && !self.subcompositor_) {
        self.subcompositor_ = WlSubcompositor(
            Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1));
    } else if (kind == wl_shm_interface.name && !self.shm_) {
        self.shm_ = WlShm(Bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
    } else if (kind == wp_viewporter_interface.name && !self.viewporter_) {
        self.viewporter_ = WpViewporter(Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1));
    } else if (kind == wp_single_pixel_buffer_manager_v1_interface.name && !self.singlePixelBuffers_) {
        self.singlePixelBuffers_ = WpSinglePixelBufferManager(Bind<wp_single_pixel_buffer_manager_v1>(
            registry, name, wp_single_pixel_buffer_manager_v1_interface, version, 1));
    } else if (kind == xdg_wm_base_interface.name) {
        // A later announcement of the same interface overwrites the recorded offer, so the last
        // one is what BindShell binds.
        self.wmBaseOffer_ = {name, version};
    } else if (kind == zxdg_decoration_manager_v1_interface.name) {
        self.decorationOffer_ = {name, version};
    } else if (kind == wl_output_interface.name) {
        // Version 2 brings the scale, 3 the release request.
        self.outputs_.Add(Bind<wl_output>(registry, name, wl_output_interface, version, 3), name);
    } else if (kind == wl_seat_interface.name) {
        // Version 4 brings the key repeat rate, 5 the release request.
        self.seat_.Add(Bind<wl_seat>(registry, name, wl_seat_interface, version, 5), name);
    }
}

// Removals of the singletons are not acted on; only outputs and the seat are told.
void Globals::GlobalRemove(void* data, wl_registry*, std::uint32_t name) noexcept
{
    auto& self = *static_cast<Globals*>(data);
    self.outputs_.Remove(name);
    self.seat_.Remove(name);
}

} // namespace kov::wayland
