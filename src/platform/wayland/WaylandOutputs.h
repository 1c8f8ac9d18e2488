#pragma once
// The compositor's outputs (monitors) and the scale each has, as the registry announces them.

#include "PlatformWindow.h"
#include "WaylandHandles.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace kov::wayland {

class Outputs {
public:
    Outputs() = default;
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // The registry's wl_output global `name` appeared or went away.
    void Add(wl_output* output, std::uint32_t name);
    void Remove(std::uint32_t name);

    // The largest scale of the given outputs that are known here (1 when none is).
    int ScaleOf(const std::set<wl_output*>& outputs) const;
    // The largest scale of all outputs: the best guess before a surface is on any.
    int LargestScale() const;

private:
    struct Entry {
        WlOutput output;
        std::uint32_t name;
        int scale = 1;
    };

    static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         const char*, const char*, std::int32_t) noexcept
    {
    }
    static void Mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) noexcept {}
    static void Done(void*, wl_output*) noexcept {}
    static void Scale(void* data, wl_output* output, std::int32_t factor) noexcept;
    static void Name(void*, wl_output*, const char*) noexcept {}
    static void Description(void*, wl_output*, const char*) noexcept {}
    static constexpr wl_output_listener Listener{Geometry, Mode, Done, Scale, Name, Description};

    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace kov::wayland
