#pragma once
// The compositor's globals the window uses: surfaces, subsurfaces, shared memory, and the
// outputs and the seat, which it hands on as they come and go.

#include "WaylandConnection.h"
#include "WaylandHandles.h"
#include "WaylandOutputs.h"
#include "WaylandSeat.h"

#include <cstdint>

namespace kov::wayland {

class Globals {
public:
    // Binds the globals and waits until the outputs have told their scales. Throws
    // RuntimeError when the compositor lacks one the window cannot do without.
    Globals(Connection& connection, Outputs& outputs, InputSeat& seat);
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    wl_compositor* Compositor() const { return compositor_.get(); }
    wl_subcompositor* Subcompositor() const { return subcompositor_.get(); }
    wl_shm* Shm() const { return shm_.get(); }
    // Whether surfaces take a buffer scale (wl_compositor version 3 on).
    bool ScalesBuffers() const;

private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) noexcept;
    static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name) noexcept;
    static constexpr wl_registry_listener Listener{Global, GlobalRemove};

    Outputs& outputs_;
    InputSeat& seat_;
    WlRegistry registry_;
    WlCompositor compositor_;
    WlSubcompositor subcompositor_;
    WlShm shm_;
};

} // namespace kov::wayland
