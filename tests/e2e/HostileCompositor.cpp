// A Wayland compositor for fault tests: it speaks just enough of the protocol for the program to
// open, show and play its window (wl_compositor, wl_subcompositor, wl_shm, xdg-shell,
// xdg-decoration with the compositor's own decorations, a seat with a pointer and a keyboard, one
// output), draws nothing, and misbehaves on purpose in the way its mode names.
//
//     hostile_compositor SOCKET MODE
//
// It listens on the socket SOCKET in $XDG_RUNTIME_DIR, prints "ready" once it does,
// "committed" at the first buffer committed to a window, and "still connected" 1.5 seconds
// after the window showed if its client still has it; it runs until SIGTERM or SIGINT. A pool of
// an impossible size is a protocol error, as in every compositor. The modes:
//   normal                   behaves: the tests' control
//   keymap-larger-than-file  announces the keymap 1 MiB longer than its file, which holds no zero
//   keymap-2gib              the same, announced 2 GiB long
//   no-configure             never configures a window
//   pointer-flood            once the pointer is in the window, 2,000 moves a second, each flushed
//                            on its own: a client that stops reading is disconnected when its
//                            connection fills up
//   huge-size-scale2         an output of scale 2, and windows maximised to 16384 x 16384
//   protocol-error           a protocol error on xdg_wm_base 300 ms after a window shows its first
//                            buffer
//   no-frame-callbacks       never answers a frame callback, as for a window never drawn

#include "xdg-decoration-unstable-v1-server-protocol.h"
#include "xdg-shell-server-protocol.h"

#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

enum class Mode {
    Normal,
    KeymapLargerThanFile,
    Keymap2GiB,
    NoConfigure,
    PointerFlood,
    HugeSizeScale2,
    ProtocolError,
    NoFrameCallbacks
};

struct ModeName {
    std::string_view name;
    Mode mode;
};

constexpr std::array<ModeName, 8> ModeNames{{
    {"normal", Mode::Normal},
    {"keymap-larger-than-file", Mode::KeymapLargerThanFile},
    {"keymap-2gib", Mode::Keymap2GiB},
    {"no-configure", Mode::NoConfigure},
    {"pointer-flood", Mode::PointerFlood},
    {"huge-size-scale2", Mode::HugeSizeScale2},
    {"protocol-error", Mode::ProtocolError},
    {"no-frame-callbacks", Mode::NoFrameCallbacks},
}};

// The versions of the globals offered: enough for everything the program binds.
constexpr int CompositorVersion = 4;
constexpr int SubcompositorVersion = 1;
constexpr int ShmVersion = 1;
constexpr int WmBaseVersion = 2;
constexpr int DecorationManagerVersion = 1;
constexpr int SeatVersion = 5;
constexpr int OutputVersion = 3;

constexpr int OutputWidth = 1024;
constexpr int OutputHeight = 768;
constexpr int OutputRefreshMilliHz = 60000;
constexpr int HugeWindowSize = 16384;
constexpr std::uint32_t OneMiB = 1u << 20;
constexpr std::uint32_t TwoGiB = 0x80000000u;
constexpr int RepeatRate = 25;   // keys a second
constexpr int RepeatDelay = 600; // milliseconds
// Where the pointer enters a window, in its surface's coordinates.
constexpr int PointerX = 10;
constexpr int PointerY = 10;

constexpr int FramePeriodMs = 16;    // how often frame callbacks are answered
constexpr int FloodPeriodMs = 1;     // the flood's timer
constexpr int MovesPerFloodTick = 2; // so 2,000 moves a second
constexpr int ProtocolErrorDelayMs = 300;
// How long after its window shows a client that is still connected is said to be ("still connected").
constexpr int StillConnectedAfterMs = 1500;

std::uint32_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// A file descriptor, closed with its owner.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

struct DisplayDeleter {
    void operator()(wl_display* display) const { wl_display_destroy(display); }
};
struct EventSourceDeleter {
    void operator()(wl_event_source* source) const { wl_event_source_remove(source); }
};
using EventSource = std::unique_ptr<wl_event_source, EventSourceDeleter>;
struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

struct Surface;
struct Window;

// A frame callback, answered on the next tick of the frame timer once its surface has committed.
struct FrameCallback {
    wl_resource* callback;
    Surface* surface;
    bool due; // the surface has committed since the callback was asked for
};

// What the compositor keeps across clients. Each protocol object's state lives in its resource's
// user data; the lists here point at the resources, and each resource's destroy handler takes
// it off its list.
struct Server {
    Server(Mode mode, std::string keymap);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    Mode mode;
    std::string keymap; // the keymap's text, for every keyboard
    std::unique_ptr<wl_display, DisplayDeleter> display;
    wl_event_loop* loop;
    std::vector<Surface*> surfaces;
    std::vector<FrameCallback> callbacks;
    std::vector<wl_resource*> wmBases;
    std::vector<wl_resource*> outputs;
    std::vector<wl_resource*> pointers;
    std::vector<wl_resource*> keyboards;
    wl_resource* focus = nullptr;       // the surface the pointer and the keyboard are in
    wl_resource* errorTarget = nullptr; // the xdg_wm_base that gets the protocol error, once due
    bool committedSaid = false;         // "committed" is printed
    bool flooding = false;
    bool floodRight = false; // where the flood's next move goes
    EventSource frameTimer;
    EventSource floodTimer;
    EventSource aliveTimer;
    EventSource errorTimer;
    EventSource terminate;
    EventSource interrupt;
};

// A wl_surface: what the client has attached since its last commit, and the window it is, if any.
struct Surface {
    Server& server;
    wl_resource* resource;
    wl_resource* pendingBuffer = nullptr;
    bool attached = false; // an attach (perhaps of no buffer) since the last commit
    wl_resource* buffer = nullptr;
    Window* window = nullptr; // set once the surface is an xdg_surface
};

// An xdg_surface with its toplevel and decoration, and how far it is on its way to the screen.
struct Window {
    Server& server;
    wl_resource* xdgSurface;
    Surface* surface; // null once the wl_surface is gone
    wl_resource* toplevel = nullptr;
    wl_resource* decoration = nullptr;
    bool configureSent = false;
    bool acked = false;
    bool shown = false; // a buffer committed after the configure was acknowledged
};

template <typename T>
T& Data(wl_resource* resource)
{
    return *static_cast<T*>(wl_resource_get_user_data(resource));
}

// The first resource on the list that belongs to the client; null if none does.
wl_resource* OfClient(const std::vector<wl_resource*>& resources, wl_client* client)
{
    const auto found = std::ranges::find_if(
        resources, [&](wl_resource* resource) { return wl_resource_get_client(resource) == client; });
    return found == resources.end() ? nullptr : *found;
}

// A new resource of the client, version and id; null (with the client told) if there is no memory.
wl_resource* NewResource(wl_client* client, const wl_interface& interface, int version, std::uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, &interface, version, id);
    if (resource == nullptr) {
        wl_client_post_no_memory(client);
    }
    return resource;
}

// A request handler that does nothing, for requests that change nothing this compositor keeps
// track of. It takes the form of whichever handler it is put in place of.
template <typename... Arguments>
void Ignore(wl_client*, wl_resource*, Arguments...)
{
}

void DestroyResource(wl_client*, wl_resource* resource)
{
    wl_resource_destroy(resource);
}

// The destroy handler of a resource whose user data is the list it is on.
void ForgetListed(wl_resource* resource)
{
    std::erase(Data<std::vector<wl_resource*>>(resource), resource);
}

// --- Focus: the pointer and the keyboard enter a window ---

void EnterPointer(Server& server, wl_resource* pointer)
{
    wl_pointer_send_enter(pointer, wl_display_next_serial(server.display.get()), server.focus,
                          wl_fixed_from_int(PointerX), wl_fixed_from_int(PointerY));
    if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION) {
        wl_pointer_send_frame(pointer);
    }
    if (server.mode == Mode::PointerFlood && !server.flooding) {
        server.flooding = true;
        wl_event_source_timer_update(server.floodTimer.get(), FloodPeriodMs);
    }
}

void EnterKeyboard(Server& server, wl_resource* keyboard)
{
    wl_array noKeys;
    wl_array_init(&noKeys);
    wl_keyboard_send_enter(keyboard, wl_display_next_serial(server.display.get()), server.focus, &noKeys);
    wl_array_release(&noKeys);
    wl_keyboard_send_modifiers(keyboard, wl_display_next_serial(server.display.get()), 0, 0, 0, 0);
}

// The window is on the output, and the pointer and the keyboard are in it.
void Focus(Server& server, wl_resource* surface)
{
    server.focus = surface;
    wl_client* client = wl_resource_get_client(surface);
    for (wl_resource* output : server.outputs) {
        if (wl_resource_get_client(output) == client) {
            wl_surface_send_enter(surface, output);
        }
    }
    for (wl_resource* pointer : server.pointers) {
        if (wl_resource_get_client(pointer) == client) {
            EnterPointer(server, pointer);
        }
    }
    for (wl_resource* keyboard : server.keyboards) {
        if (wl_resource_get_client(keyboard) == client) {
            EnterKeyboard(server, keyboard);
        }
    }
}

// Whether new input objects of the client's are to be told the pointer and keyboard are in its window.
bool Focused(const Server& server, wl_client* client)
{
    return server.focus != nullptr && wl_resource_get_client(server.focus) == client;
}

// --- xdg-shell: windows ---

// Asks the window to take its size (0 x 0: its own choice), then closes the configure sequence.
// The huge size comes as a maximised window's, which a client has to fill.
void SendConfigure(Window& window)
{
    const bool huge = window.server.mode == Mode::HugeSizeScale2;
    const int size = huge ? HugeWindowSize : 0;
    wl_array states;
    wl_array_init(&states);
    if (huge) {
        auto* maximised = static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t)));
        if (maximised != nullptr) {
            *maximised = XDG_TOPLEVEL_STATE_MAXIMIZED;
        }
    }
    xdg_toplevel_send_configure(window.toplevel, size, size, &states);
    wl_array_release(&states);
    xdg_surface_send_configure(window.xdgSurface, wl_display_next_serial(window.server.display.get()));
}

// A commit to a toplevel's surface: the first one (without a buffer) is answered with the
// configure; the first buffer after the configure is acknowledged shows the window, which takes
// the pointer and the keyboard.
void WindowCommitted(Window& window, bool withBuffer)
{
    Server& server = window.server;
    if (window.toplevel == nullptr || window.surface == nullptr) {
        return;
    }
    if (withBuffer && !server.committedSaid) {
        server.committedSaid = true;
        std::puts("committed");
        std::fflush(stdout);
    }
    if (!window.configureSent) {
        window.configureSent = true;
        if (server.mode != Mode::NoConfigure) {
            SendConfigure(window);
        }
        return;
    }
    if (!withBuffer || !window.acked || window.shown) {
        return;
    }
    window.shown = true;
    Focus(server, window.surface->resource);
    wl_event_source_timer_update(server.aliveTimer.get(), StillConnectedAfterMs);
    if (server.mode == Mode::ProtocolError) {
        server.errorTarget = OfClient(server.wmBases, wl_resource_get_client(window.xdgSurface));
        wl_event_source_timer_update(server.errorTimer.get(), ProtocolErrorDelayMs);
    }
}

// A toplevel's and a decoration's user data is their window, null once the window is gone.
Window* WindowOf(wl_resource* resource)
{
    return static_cast<Window*>(wl_resource_get_user_data(resource));
}

void ForgetToplevel(wl_resource* resource)
{
    if (Window* window = WindowOf(resource)) {
        window->toplevel = nullptr;
    }
}

const struct xdg_toplevel_interface ToplevelRequests {
    .destroy = DestroyResource, .set_parent = Ignore, .set_title = Ignore, .set_app_id = Ignore,
    .show_window_menu = Ignore, .move = Ignore, .resize = Ignore, .set_max_size = Ignore, .set_min_size = Ignore,
    .set_maximized = Ignore, .unset_maximized = Ignore, .set_fullscreen = Ignore, .unset_fullscreen = Ignore,
    .set_minimized = Ignore,
};

// Positioners and popups are accepted and never shown.
const struct xdg_positioner_interface PositionerRequests {
    .destroy = DestroyResource, .set_size = Ignore, .set_anchor_rect = Ignore, .set_anchor = Ignore,
    .set_gravity = Ignore, .set_constraint_adjustment = Ignore, .set_offset = Ignore, .set_reactive = Ignore,
    .set_parent_size = Ignore, .set_parent_configure = Ignore,
};

const struct xdg_popup_interface PopupRequests {
    .destroy = DestroyResource, .grab = Ignore, .reposition = Ignore,
};

void GetToplevel(wl_client* client, wl_resource* xdgSurface, std::uint32_t id)
{
    Window& window = Data<Window>(xdgSurface);
    wl_resource* toplevel = NewResource(client, xdg_toplevel_interface, wl_resource_get_version(xdgSurface), id);
    if (toplevel == nullptr) {
        return;
    }
    wl_resource_set_implementation(toplevel, &ToplevelRequests, &window, ForgetToplevel);
    window.toplevel = toplevel;
}

void GetPopup(wl_client* client, wl_resource* xdgSurface, std::uint32_t id, wl_resource*, wl_resource*)
{
    if (wl_resource* popup = NewResource(client, xdg_popup_interface, wl_resource_get_version(xdgSurface), id)) {
        wl_resource_set_implementation(popup, &PopupRequests, nullptr, nullptr);
    }
}

void AckConfigure(wl_client*, wl_resource* xdgSurface, std::uint32_t)
{
    Data<Window>(xdgSurface).acked = true;
}

const struct xdg_surface_interface XdgSurfaceRequests {
    .destroy = DestroyResource, .get_toplevel = GetToplevel, .get_popup = GetPopup, .set_window_geometry = Ignore,
    .ack_configure = AckConfigure,
};

// The window goes with its xdg_surface; what still points at it is told.
void ForgetWindow(wl_resource* xdgSurface)
{
    Window* window = &Data<Window>(xdgSurface);
    if (window->surface != nullptr) {
        window->surface->window = nullptr;
    }
    for (wl_resource* resource : {window->toplevel, window->decoration}) {
        if (resource != nullptr) {
            wl_resource_set_user_data(resource, nullptr);
        }
    }
    delete window;
}

void CreatePositioner(wl_client* client, wl_resource* wmBase, std::uint32_t id)
{
    if (wl_resource* positioner = NewResource(client, xdg_positioner_interface, wl_resource_get_version(wmBase), id)) {
        wl_resource_set_implementation(positioner, &PositionerRequests, nullptr, nullptr);
    }
}

void GetXdgSurface(wl_client* client, wl_resource* wmBase, std::uint32_t id, wl_resource* surfaceResource)
{
    Surface& surface = Data<Surface>(surfaceResource);
    wl_resource* xdgSurface = NewResource(client, xdg_surface_interface, wl_resource_get_version(wmBase), id);
    if (xdgSurface == nullptr) {
        return;
    }
    // The window belongs to its xdg_surface, whose destroy handler deletes it.
    surface.window = new Window{surface.server, xdgSurface, &surface};
    wl_resource_set_implementation(xdgSurface, &XdgSurfaceRequests, surface.window, ForgetWindow);
}

const struct xdg_wm_base_interface WmBaseRequests {
    .destroy = DestroyResource, .create_positioner = CreatePositioner, .get_xdg_surface = GetXdgSurface, .pong = Ignore,
};

void ForgetWmBase(wl_resource* wmBase)
{
    Server& server = Data<Server>(wmBase);
    std::erase(server.wmBases, wmBase);
    if (server.errorTarget == wmBase) {
        server.errorTarget = nullptr;
    }
}

void BindWmBase(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    Server& server = *static_cast<Server*>(data);
    wl_resource* wmBase = NewResource(client, xdg_wm_base_interface, static_cast<int>(version), id);
    if (wmBase == nullptr) {
        return;
    }
    wl_resource_set_implementation(wmBase, &WmBaseRequests, &server, ForgetWmBase);
    server.wmBases.push_back(wmBase);
    // A real compositor checks now and then that its clients answer.
    xdg_wm_base_send_ping(wmBase, wl_display_next_serial(server.display.get()));
}

// --- xdg-decoration: the compositor always draws the decorations ---

// Says the decorations are the compositor's; once the window has been configured, a new
// configure sequence makes that take effect.
void SetDecorationMode(wl_client*, wl_resource* decoration, std::uint32_t = 0)
{
    zxdg_toplevel_decoration_v1_send_configure(decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    Window* window = WindowOf(decoration);
    if (window != nullptr && window->configureSent && window->toplevel != nullptr &&
        window->server.mode != Mode::NoConfigure) {
        SendConfigure(*window);
    }
}

void UnsetDecorationMode(wl_client* client, wl_resource* decoration)
{
    SetDecorationMode(client, decoration);
}

const struct zxdg_toplevel_decoration_v1_interface DecorationRequests {
    .destroy = DestroyResource, .set_mode = SetDecorationMode, .unset_mode = UnsetDecorationMode,
};

void ForgetDecoration(wl_resource* decoration)
{
    if (Window* window = WindowOf(decoration)) {
        window->decoration = nullptr;
    }
}

void GetToplevelDecoration(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource* toplevel)
{
    wl_resource* decoration = NewResource(client, zxdg_toplevel_decoration_v1_interface,
                                          wl_resource_get_version(manager), id);
    if (decoration == nullptr) {
        return;
    }
    Window* window = WindowOf(toplevel);
    wl_resource_set_implementation(decoration, &DecorationRequests, window, ForgetDecoration);
    if (window != nullptr) {
        window->decoration = decoration;
    }
    zxdg_toplevel_decoration_v1_send_configure(decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
}

const struct zxdg_decoration_manager_v1_interface DecorationManagerRequests {
    .destroy = DestroyResource, .get_toplevel_decoration = GetToplevelDecoration,
};

void BindDecorationManager(wl_client* client, void*, std::uint32_t version, std::uint32_t id)
{
    if (wl_resource* manager = NewResource(client, zxdg_decoration_manager_v1_interface, static_cast<int>(version),
                                           id)) {
        wl_resource_set_implementation(manager, &DecorationManagerRequests, nullptr, nullptr);
    }
}

// --- wl_compositor: surfaces, regions, frame callbacks ---

void ForgetCallback(wl_resource* callback)
{
    std::erase_if(Data<Server>(callback).callbacks,
                  [&](const FrameCallback& entry) { return entry.callback == callback; });
}

void Attach(wl_client*, wl_resource* surfaceResource, wl_resource* buffer, std::int32_t, std::int32_t)
{
    Surface& surface = Data<Surface>(surfaceResource);
    surface.pendingBuffer = buffer;
    surface.attached = true;
}

void Frame(wl_client* client, wl_resource* surfaceResource, std::uint32_t id)
{
    Surface& surface = Data<Surface>(surfaceResource);
    wl_resource* callback = NewResource(client, wl_callback_interface, 1, id);
    if (callback == nullptr) {
        return;
    }
    wl_resource_set_implementation(callback, nullptr, &surface.server, ForgetCallback);
    surface.server.callbacks.push_back({callback, &surface, false});
}

// Takes the attached buffer (the one it replaces goes back to the client) and makes the frame
// callbacks due.
void Commit(wl_client*, wl_resource* surfaceResource)
{
    Surface& surface = Data<Surface>(surfaceResource);
    const bool withBuffer = surface.attached && surface.pendingBuffer != nullptr;
    if (surface.attached) {
        if (surface.buffer != nullptr && surface.buffer != surface.pendingBuffer) {
            wl_buffer_send_release(surface.buffer);
        }
        surface.buffer = std::exchange(surface.pendingBuffer, nullptr);
        surface.attached = false;
    }
    for (FrameCallback& entry : surface.server.callbacks) {
        if (entry.surface == &surface && surface.server.mode != Mode::NoFrameCallbacks) {
            entry.due = true;
        }
    }
    if (surface.window != nullptr) {
        WindowCommitted(*surface.window, withBuffer);
    }
}

const struct wl_surface_interface SurfaceRequests {
    .destroy = DestroyResource, .attach = Attach, .damage = Ignore, .frame = Frame, .set_opaque_region = Ignore,
    .set_input_region = Ignore, .commit = Commit, .set_buffer_transform = Ignore, .set_buffer_scale = Ignore,
    .damage_buffer = Ignore, .offset = Ignore,
};

void ForgetSurface(wl_resource* resource)
{
    Surface* surface = &Data<Surface>(resource);
    Server& server = surface->server;
    std::erase(server.surfaces, surface);
    // Callbacks of commits never made are never answered.
    std::erase_if(server.callbacks, [&](const FrameCallback& entry) { return entry.surface == surface && !entry.due; });
    for (FrameCallback& entry : server.callbacks) {
        if (entry.surface == surface) {
            entry.surface = nullptr;
        }
    }
    if (server.focus == resource) {
        server.focus = nullptr;
    }
    if (surface->window != nullptr) {
        surface->window->surface = nullptr;
    }
    delete surface;
}

const struct wl_region_interface RegionRequests {
    .destroy = DestroyResource, .add = Ignore, .subtract = Ignore,
};

void CreateSurface(wl_client* client, wl_resource* compositor, std::uint32_t id)
{
    Server& server = Data<Server>(compositor);
    wl_resource* resource = NewResource(client, wl_surface_interface, wl_resource_get_version(compositor), id);
    if (resource == nullptr) {
        return;
    }
    // The surface's state belongs to its resource, whose destroy handler deletes it.
    auto* surface = new Surface{server, resource};
    wl_resource_set_implementation(resource, &SurfaceRequests, surface, ForgetSurface);
    server.surfaces.push_back(surface);
}

void CreateRegion(wl_client* client, wl_resource* compositor, std::uint32_t id)
{
    if (wl_resource* region = NewResource(client, wl_region_interface, wl_resource_get_version(compositor), id)) {
        wl_resource_set_implementation(region, &RegionRequests, nullptr, nullptr);
    }
}

const struct wl_compositor_interface CompositorRequests {
    .create_surface = CreateSurface, .create_region = CreateRegion,
};

void BindCompositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    if (wl_resource* compositor = NewResource(client, wl_compositor_interface, static_cast<int>(version), id)) {
        wl_resource_set_implementation(compositor, &CompositorRequests, data, nullptr);
    }
}

// --- wl_subcompositor: subsurfaces, accepted as they come ---

const struct wl_subsurface_interface SubsurfaceRequests {
    .destroy = DestroyResource, .set_position = Ignore, .place_above = Ignore, .place_below = Ignore,
    .set_sync = Ignore, .set_desync = Ignore,
};

void GetSubsurface(wl_client* client, wl_resource* subcompositor, std::uint32_t id, wl_resource*, wl_resource*)
{
    if (wl_resource* subsurface = NewResource(client, wl_subsurface_interface, wl_resource_get_version(subcompositor),
                                              id)) {
        wl_resource_set_implementation(subsurface, &SubsurfaceRequests, nullptr, nullptr);
    }
}

const struct wl_subcompositor_interface SubcompositorRequests {
    .destroy = DestroyResource, .get_subsurface = GetSubsurface,
};

void BindSubcompositor(wl_client* client, void*, std::uint32_t version, std::uint32_t id)
{
    if (wl_resource* subcompositor = NewResource(client, wl_subcompositor_interface, static_cast<int>(version), id)) {
        wl_resource_set_implementation(subcompositor, &SubcompositorRequests, nullptr, nullptr);
    }
}

// --- wl_shm: pools are kept as their file descriptors, never read ---

struct Pool {
    Server& server;
    UniqueFd fd;
    std::int32_t size;
};

const struct wl_buffer_interface BufferRequests {
    .destroy = DestroyResource,
};

// No surface keeps a buffer that is gone.
void ForgetBuffer(wl_resource* buffer)
{
    for (Surface* surface : Data<Server>(buffer).surfaces) {
        if (surface->pendingBuffer == buffer) {
            surface->pendingBuffer = nullptr;
        }
        if (surface->buffer == buffer) {
            surface->buffer = nullptr;
        }
    }
}

void CreateBuffer(wl_client* client, wl_resource* pool, std::uint32_t id, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t, std::uint32_t)
{
    if (wl_resource* buffer = NewResource(client, wl_buffer_interface, 1, id)) {
        wl_resource_set_implementation(buffer, &BufferRequests, &Data<Pool>(pool).server, ForgetBuffer);
    }
}

void ResizePool(wl_client*, wl_resource* pool, std::int32_t size)
{
    Data<Pool>(pool).size = size;
}

const struct wl_shm_pool_interface PoolRequests {
    .create_buffer = CreateBuffer, .destroy = DestroyResource, .resize = ResizePool,
};

void ForgetPool(wl_resource* pool)
{
    delete &Data<Pool>(pool);
}

void CreatePool(wl_client* client, wl_resource* shm, std::uint32_t id, std::int32_t fd, std::int32_t size)
{
    UniqueFd file(fd); // the pool's file is ours now, kept open until the pool goes
    if (size <= 0) {
        // As a compositor answers a pool it cannot map: the client has sent an impossible size.
        wl_resource_post_error(shm, WL_SHM_ERROR_INVALID_STRIDE, "invalid pool size %d", size);
        return;
    }
    wl_resource* pool = NewResource(client, wl_shm_pool_interface, wl_resource_get_version(shm), id);
    if (pool == nullptr) {
        return;
    }
    // The pool belongs to its resource, whose destroy handler deletes it.
    wl_resource_set_implementation(pool, &PoolRequests, new Pool{Data<Server>(shm), std::move(file), size}, ForgetPool);
}

const struct wl_shm_interface ShmRequests {
    .create_pool = CreatePool,
};

void BindShm(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    wl_resource* shm = NewResource(client, wl_shm_interface, static_cast<int>(version), id);
    if (shm == nullptr) {
        return;
    }
    wl_resource_set_implementation(shm, &ShmRequests, data, nullptr);
    wl_shm_send_format(shm, WL_SHM_FORMAT_ARGB8888);
    wl_shm_send_format(shm, WL_SHM_FORMAT_XRGB8888);
}

// --- wl_seat: a pointer and a keyboard ---

// The bytes of the keymap's file. An honest one is the text and its terminating zero. One that
// lies about its size holds no zero at all, and its text is padded with line breaks to whole
// pages: a client that reads past its end finds no zero in the last page's tail, and reads on
// into pages that the file does not have.
std::string KeymapFileBytes(const Server& server)
{
    if (server.mode != Mode::KeymapLargerThanFile && server.mode != Mode::Keymap2GiB) {
        return server.keymap + '\0';
    }
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::string bytes = server.keymap;
    bytes.append((page - bytes.size() % page) % page, '\n');
    return bytes;
}

// A memory file holding the bytes; no file if one cannot be made.
UniqueFd KeymapFile(const std::string& bytes)
{
    UniqueFd file(memfd_create("hostile-keymap", MFD_CLOEXEC));
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (file.Get() >= 0 && left > 0) {
        const ssize_t written = write(file.Get(), next, left);
        if (written < 0 && errno != EINTR) {
            return UniqueFd();
        }
        if (written > 0) {
            next += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    return file;
}

// The keymap's size as the keyboard is told it: the file's own, or more in the modes that lie.
std::uint32_t AnnouncedKeymapSize(const Server& server, std::size_t fileBytes)
{
    const auto fileSize = static_cast<std::uint32_t>(fileBytes);
    switch (server.mode) {
    case Mode::KeymapLargerThanFile: return fileSize + OneMiB;
    case Mode::Keymap2GiB: return TwoGiB;
    default: return fileSize;
    }
}

const struct wl_pointer_interface PointerRequests {
    .set_cursor = Ignore, .release = DestroyResource,
};

const struct wl_keyboard_interface KeyboardRequests {
    .release = DestroyResource,
};

const struct wl_touch_interface TouchRequests {
    .release = DestroyResource,
};

void GetPointer(wl_client* client, wl_resource* seat, std::uint32_t id)
{
    Server& server = Data<Server>(seat);
    wl_resource* pointer = NewResource(client, wl_pointer_interface, wl_resource_get_version(seat), id);
    if (pointer == nullptr) {
        return;
    }
    wl_resource_set_implementation(pointer, &PointerRequests, &server.pointers, ForgetListed);
    server.pointers.push_back(pointer);
    if (Focused(server, client)) {
        EnterPointer(server, pointer);
    }
}

void GetKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id)
{
    Server& server = Data<Server>(seat);
    wl_resource* keyboard = NewResource(client, wl_keyboard_interface, wl_resource_get_version(seat), id);
    if (keyboard == nullptr) {
        return;
    }
    wl_resource_set_implementation(keyboard, &KeyboardRequests, &server.keyboards, ForgetListed);
    server.keyboards.push_back(keyboard);
    const std::string bytes = KeymapFileBytes(server);
    const UniqueFd keymap = KeymapFile(bytes);
    if (keymap.Get() < 0) {
        wl_client_post_no_memory(client);
        return;
    }
    // The event carries a copy of the descriptor; this one closes when it goes.
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap.Get(),
                            AnnouncedKeymapSize(server, bytes.size()));
    if (wl_resource_get_version(keyboard) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION) {
        wl_keyboard_send_repeat_info(keyboard, RepeatRate, RepeatDelay);
    }
    if (Focused(server, client)) {
        EnterKeyboard(server, keyboard);
    }
}

void GetTouch(wl_client* client, wl_resource* seat, std::uint32_t id)
{
    if (wl_resource* touch = NewResource(client, wl_touch_interface, wl_resource_get_version(seat), id)) {
        wl_resource_set_implementation(touch, &TouchRequests, nullptr, nullptr);
    }
}

const struct wl_seat_interface SeatRequests {
    .get_pointer = GetPointer, .get_keyboard = GetKeyboard, .get_touch = GetTouch, .release = DestroyResource,
};

void BindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    wl_resource* seat = NewResource(client, wl_seat_interface, static_cast<int>(version), id);
    if (seat == nullptr) {
        return;
    }
    wl_resource_set_implementation(seat, &SeatRequests, data, nullptr);
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
    if (version >= WL_SEAT_NAME_SINCE_VERSION) {
        wl_seat_send_name(seat, "seat0");
    }
}

// --- wl_output: one screen ---

const struct wl_output_interface OutputRequests {
    .release = DestroyResource,
};

void BindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
    Server& server = *static_cast<Server*>(data);
    wl_resource* output = NewResource(client, wl_output_interface, static_cast<int>(version), id);
    if (output == nullptr) {
        return;
    }
    wl_resource_set_implementation(output, &OutputRequests, &server.outputs, ForgetListed);
    server.outputs.push_back(output);
    // A screen of about 96 dots an inch.
    wl_output_send_geometry(output, 0, 0, 270, 203, WL_OUTPUT_SUBPIXEL_UNKNOWN, "none", "hostile",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, OutputWidth, OutputHeight,
                        OutputRefreshMilliHz);
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) {
        wl_output_send_scale(output, server.mode == Mode::HugeSizeScale2 ? 2 : 1);
    }
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION) {
        wl_output_send_done(output);
    }
    if (Focused(server, client)) {
        wl_surface_send_enter(server.focus, output);
    }
}

// --- Timers and signals ---

// Answers the frame callbacks whose surfaces have committed, as a screen's refresh would.
int OnFrameTimer(void* data)
{
    Server& server = *static_cast<Server*>(data);
    std::vector<wl_resource*> due;
    for (const FrameCallback& entry : server.callbacks) {
        if (entry.due) {
            due.push_back(entry.callback);
        }
    }
    const std::uint32_t now = NowMs();
    for (wl_resource* callback : due) {
        wl_callback_send_done(callback, now);
        wl_resource_destroy(callback); // its destroy handler takes it off the list
    }
    wl_event_source_timer_update(server.frameTimer.get(), FramePeriodMs);
    return 0;
}

// Moves the pointer one pixel right and back, each move flushed to the client on its own, until
// the window is gone.
int OnFloodTimer(void* data)
{
    Server& server = *static_cast<Server*>(data);
    if (server.focus == nullptr) {
        server.flooding = false;
        return 0;
    }
    wl_client* client = wl_resource_get_client(server.focus);
    for (int move = 0; move < MovesPerFloodTick; ++move) {
        server.floodRight = !server.floodRight;
        const wl_fixed_t x = wl_fixed_from_int(server.floodRight ? PointerX + 1 : PointerX);
        for (wl_resource* pointer : server.pointers) {
            if (wl_resource_get_client(pointer) == client) {
                wl_pointer_send_motion(pointer, NowMs(), x, wl_fixed_from_int(PointerY));
                if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION) {
                    wl_pointer_send_frame(pointer);
                }
            }
        }
        wl_client_flush(client);
    }
    wl_event_source_timer_update(server.floodTimer.get(), FloodPeriodMs);
    return 0;
}

int OnErrorTimer(void* data)
{
    Server& server = *static_cast<Server*>(data);
    if (server.errorTarget != nullptr) {
        wl_resource_post_error(std::exchange(server.errorTarget, nullptr), XDG_WM_BASE_ERROR_ROLE,
                               "the compositor fails this client on purpose");
    }
    return 0;
}

// Says that the client whose window showed a while ago still has it: the compositor has not cut
// it off, nor has it left.
int OnAliveTimer(void* data)
{
    const Server& server = *static_cast<const Server*>(data);
    if (server.focus != nullptr) {
        std::puts("still connected");
        std::fflush(stdout);
    }
    return 0;
}

int OnTerminate(int, void* data)
{
    wl_display_terminate(static_cast<wl_display*>(data));
    return 0;
}

Server::Server(Mode mode, std::string keymap)
    : mode(mode),
      keymap(std::move(keymap)),
      display(wl_display_create()),
      loop(display ? wl_display_get_event_loop(display.get()) : nullptr)
{
    if (!display) {
        throw std::runtime_error("cannot create the display");
    }
    wl_display* d = display.get();
    const bool offered = wl_global_create(d, &wl_compositor_interface, CompositorVersion, this, BindCompositor) &&
                         wl_global_create(d, &wl_subcompositor_interface, SubcompositorVersion, this,
                                          BindSubcompositor) &&
                         wl_global_create(d, &wl_shm_interface, ShmVersion, this, BindShm) &&
                         wl_global_create(d, &xdg_wm_base_interface, WmBaseVersion, this, BindWmBase) &&
                         wl_global_create(d, &zxdg_decoration_manager_v1_interface, DecorationManagerVersion, this,
                                          BindDecorationManager) &&
                         wl_global_create(d, &wl_seat_interface, SeatVersion, this, BindSeat) &&
                         wl_global_create(d, &wl_output_interface, OutputVersion, this, BindOutput);
    frameTimer.reset(wl_event_loop_add_timer(loop, OnFrameTimer, this));
    floodTimer.reset(wl_event_loop_add_timer(loop, OnFloodTimer, this));
    errorTimer.reset(wl_event_loop_add_timer(loop, OnErrorTimer, this));
    aliveTimer.reset(wl_event_loop_add_timer(loop, OnAliveTimer, this));
    terminate.reset(wl_event_loop_add_signal(loop, SIGTERM, OnTerminate, d));
    interrupt.reset(wl_event_loop_add_signal(loop, SIGINT, OnTerminate, d));
    if (!offered || !frameTimer || !floodTimer || !errorTimer || !aliveTimer || !terminate || !interrupt) {
        throw std::runtime_error("cannot set up the globals, timers and signals");
    }
    wl_event_source_timer_update(frameTimer.get(), FramePeriodMs);
}

// The clients go first: their resources' destroy handlers still use the lists here.
Server::~Server()
{
    wl_display_destroy_clients(display.get());
}

// The default keymap's text; nothing if it cannot be compiled.
std::optional<std::string> DefaultKeymap()
{
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                             xkb_context_unref);
    if (!context) {
        return std::nullopt;
    }
    const xkb_rule_names defaults{};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &defaults, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
    if (!keymap) {
        return std::nullopt;
    }
    const std::unique_ptr<char, FreeDeleter> text(xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!text) {
        return std::nullopt;
    }
    return std::string(text.get());
}

std::optional<Mode> ModeNamed(std::string_view name)
{
    for (const ModeName& entry : ModeNames) {
        if (entry.name == name) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Mode> mode = argc == 3 ? ModeNamed(argv[2]) : std::nullopt;
    if (!mode) {
        std::fputs("usage: hostile_compositor SOCKET MODE\nmodes:", stderr);
        for (const ModeName& entry : ModeNames) {
            std::fprintf(stderr, " %.*s", static_cast<int>(entry.name.size()), entry.name.data());
        }
        std::fputs("\n", stderr);
        return 2;
    }
    // A test that stops reading the output must not end the compositor.
    std::signal(SIGPIPE, SIG_IGN);
    std::optional<std::string> keymap = DefaultKeymap();
    if (!keymap) {
        std::fputs("hostile_compositor: cannot compile the default keymap\n", stderr);
        return 1;
    }
    try {
        Server server(*mode, std::move(*keymap));
        if (wl_display_add_socket(server.display.get(), argv[1]) != 0) {
            std::fprintf(stderr, "hostile_compositor: cannot listen on %s in $XDG_RUNTIME_DIR\n", argv[1]);
            return 1;
        }
        std::puts("ready");
        std::fflush(stdout);
        wl_display_run(server.display.get());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hostile_compositor: %s\n", error.what());
        return 1;
    }
    return 0;
}
