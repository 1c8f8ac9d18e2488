#include "FakeTouch.h"

#include "fake-input-client-protocol.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <wayland-client.h>

namespace kov::test {

namespace {

// The touch requests came with the protocol's second version.
constexpr std::uint32_t TouchVersion = 2;

struct Offer {
    std::uint32_t name = 0;
    std::uint32_t version = 0;
};

void Global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        *static_cast<Offer*>(data) = Offer{name, version};
    }
}

void GlobalRemove(void*, wl_registry*, std::uint32_t)
{
}

constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};

} // namespace

void FakeTouch::Disconnect::operator()(wl_display* display) const
{
    wl_display_disconnect(display);
}

FakeTouch::FakeTouch(const WaylandSession& session) : display_(wl_display_connect(session.DisplaySocket().c_str()))
{
    if (!display_) {
        throw std::runtime_error("cannot connect to the compositor at " + session.DisplaySocket());
    }
    Offer offer;
    registry_ = wl_display_get_registry(display_.get());
    wl_registry_add_listener(registry_, &RegistryListener, &offer);
    if (wl_display_roundtrip(display_.get()) < 0) {
        throw std::runtime_error("the compositor's registry cannot be read");
    }
    if (offer.version < TouchVersion) {
        wl_registry_destroy(registry_);
        throw std::runtime_error(offer.version == 0 ? "the compositor offers no org_kde_kwin_fake_input"
                                                    : "the compositor's org_kde_kwin_fake_input is version " +
                                                          std::to_string(offer.version) + ", without touch");
    }
    const std::uint32_t version = std::min(offer.version,
                                           static_cast<std::uint32_t>(org_kde_kwin_fake_input_interface.version));
    input_ = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry_, offer.name, &org_kde_kwin_fake_input_interface, version));
    // KWin sends no answer: a device it did not accept has its requests ignored.
    org_kde_kwin_fake_input_authenticate(input_, "kov end-to-end tests", "touches on the window under test");
}

FakeTouch::~FakeTouch()
{
    org_kde_kwin_fake_input_destroy(input_);
    wl_registry_destroy(registry_);
}

bool FakeTouch::Down(int x, int y)
{
    PutDown(x, y);
    return Sync();
}

bool FakeTouch::MoveTo(int x, int y)
{
    org_kde_kwin_fake_input_touch_motion(input_, finger_, wl_fixed_from_int(x), wl_fixed_from_int(y));
    org_kde_kwin_fake_input_touch_frame(input_);
    return Sync();
}

bool FakeTouch::Up()
{
    Lift();
    return Sync();
}

bool FakeTouch::DoubleTap(int x, int y)
{
    // Both taps sent at once: the compositor stamps them with the times it handles them at,
    // which a round trip between them would set apart.
    for (int tap = 0; tap < 2; ++tap) {
        PutDown(x, y);
        Lift();
    }
    return Sync();
}

void FakeTouch::PutDown(int x, int y)
{
    ++finger_;
    org_kde_kwin_fake_input_touch_down(input_, finger_, wl_fixed_from_int(x), wl_fixed_from_int(y));
    org_kde_kwin_fake_input_touch_frame(input_);
}

void FakeTouch::Lift()
{
    org_kde_kwin_fake_input_touch_up(input_, finger_);
    org_kde_kwin_fake_input_touch_frame(input_);
}

bool FakeTouch::Sync()
{
    // The compositor handles requests in order: once it answers the round trip, it has handled
    // every one before it.
    return wl_display_roundtrip(display_.get()) >= 0;
}

} // namespace kov::test
