// The floor for kov's start-up on Wayland: the least an xdg-shell client can do to show frame 0.
// It connects, makes a toplevel with no decorations, waits for the first configure, puts the
// decoded picture into one wl_shm buffer and commits it; then it answers pings until it is
// ended. No keyboard, no pointer, no cursor, no title bar, no second thread.
//
//   kov_wayland_floor [--server-side-decorations]
//
// With --server-side-decorations it asks the compositor to draw the toplevel's decorations
// (xdg-decoration) before its first commit, as kov does: where the compositor draws them (KWin,
// sway), kov's start-up is fairly compared with this one, as the compositor's work on the title
// bar is in both. It fails where the compositor does not offer xdg-decoration.

#include "EmbeddedFrames.h"
#include "JpegDecoder.h"

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    bool configured = false;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto& client = *static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        client.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        client.shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        client.decorations = static_cast<zxdg_decoration_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
    }
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}
const wl_registry_listener RegistryListener{Global, GlobalRemoved};

void Ping(void*, xdg_wm_base* shell, std::uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener ShellListener{Ping};

void Configure(void* data, xdg_surface* surface, std::uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener SurfaceListener{Configure};

// The compositor's answer is taken as it comes: the floor shows the same picture either way.
void DecorationConfigure(void*, zxdg_toplevel_decoration_v1*, std::uint32_t)
{
}
const zxdg_toplevel_decoration_v1_listener DecorationListener{DecorationConfigure};

void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*)
{
}
void ToplevelClose(void*, xdg_toplevel*)
{
}
void ToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t)
{
}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*)
{
}
const xdg_toplevel_listener ToplevelListener{ToplevelConfigure, ToplevelClose, ToplevelBounds, ToplevelCapabilities};

int Fail(const char* what)
{
    std::fprintf(stderr, "kov_wayland_floor: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool serverSide = argc == 2 && std::string_view(argv[1]) == "--server-side-decorations";
    if (argc > 2 || (argc == 2 && !serverSide)) {
        return Fail("usage: kov_wayland_floor [--server-side-decorations]");
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return Fail("no Wayland display");
    }
    Client client;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &client);
    wl_display_roundtrip(display);
    if (client.compositor == nullptr || client.shm == nullptr || client.shell == nullptr) {
        return Fail("the compositor lacks wl_compositor, wl_shm or xdg_wm_base");
    }
    if (serverSide && client.decorations == nullptr) {
        return Fail("the compositor does not offer xdg-decoration");
    }
    xdg_wm_base_add_listener(client.shell, &ShellListener, nullptr);

    wl_surface* surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(client.shell, surface);
    xdg_surface_add_listener(shellSurface, &SurfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "floor");
    if (serverSide) {
        // Asked for before the first commit, so that the first configure comes with the answer.
        zxdg_toplevel_decoration_v1* decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(client.decorations,
                                                                                                     toplevel);
        zxdg_toplevel_decoration_v1_add_listener(decoration, &DecorationListener, nullptr);
        zxdg_toplevel_decoration_v1_set_mode(decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    wl_surface_commit(surface);

    // Decoded while the compositor makes the window, as kov has frame 0 ready when it shows.
    const std::span<const unsigned char> jpeg = kov::EmbeddedFrame(1);
    kov::ImageSize size;
    const int fd = memfd_create("floor", MFD_CLOEXEC);
    void* pixels = MAP_FAILED;
    try {
        kov::JpegDecoder decoder;
        size = decoder.Size(jpeg);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(size.Bytes())) != 0) {
            return Fail("no memory file for the picture");
        }
        pixels = mmap(nullptr, size.Bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (pixels == MAP_FAILED) {
            return Fail("cannot map the picture's memory");
        }
        decoder.DecodeInto(jpeg, kov::PixelLayout::BGRX, size, static_cast<std::uint8_t*>(pixels));
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, static_cast<std::int32_t>(size.Bytes()));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, size.width, size.height, size.width * 4,
                                                  WL_SHM_FORMAT_XRGB8888);

    while (!client.configured) {
        if (wl_display_dispatch(display) < 0) {
            return Fail("lost the compositor before the first configure");
        }
    }
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, size.width, size.height);
    wl_surface_commit(surface);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
