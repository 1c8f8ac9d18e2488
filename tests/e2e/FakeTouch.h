#pragma once
// A touchscreen for end-to-end tests on KWin, through its fake input protocol
// (org_kde_kwin_fake_input): a finger put down, moved and lifted at points of the compositor's
// global space, which in a session with its one output at scale 1 are the output's pixels. KWin
// offers the protocol only where it runs without permission checks (the session starts it so).

#include "WaylandSession.h"

#include <memory>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace kov::test {

class FakeTouch {
public:
    // Connects to the session's display and asks for fake input; throws std::runtime_error, with
    // the reason, where the compositor offers no touch through it.
    explicit FakeTouch(const WaylandSession& session);
    ~FakeTouch();
    FakeTouch(const FakeTouch&) = delete;
    FakeTouch& operator=(const FakeTouch&) = delete;

    // A finger put down, moved and lifted. Each returns once the compositor has handled it, and
    // false if the connection failed.
    bool Down(int x, int y);
    bool MoveTo(int x, int y);
    bool Up();
    bool Tap(int x, int y) { return Down(x, y) && Up(); }
    // Two taps in quick succession, at the same point.
    bool DoubleTap(int x, int y);

private:
    // Each sends one request and ends its touch frame.
    void PutDown(int x, int y);
    void Lift();
    // Waits until the compositor has handled everything sent.
    bool Sync();

    struct Disconnect {
        void operator()(wl_display* display) const;
    };
    std::unique_ptr<wl_display, Disconnect> display_;
    wl_registry* registry_ = nullptr;
    org_kde_kwin_fake_input* input_ = nullptr;
    unsigned int finger_ = 0; // a new id for each finger put down
};

} // namespace kov::test
