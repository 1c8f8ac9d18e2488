// The X11 keyboard's failures: one on a connection to a server that has gone is the lost
// connection, which the program reports as such, not a keyboard the server lacks.

#include "PlatformWindow.h"
#include "X11Keyboard.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>

namespace kov::x11 {
namespace {

TEST(X11Keyboard, OnAConnectionToAServerThatHasGoneFailsAsTheLostConnection)
{
    // No server listens on this display: the connection comes back in its error state, as one
    // does once its server has gone.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> gone(xcb_connect(":65535", nullptr),
                                                                            &xcb_disconnect);
    ASSERT_NE(xcb_connection_has_error(gone.get()), 0);
    try {
        X11Keyboard keyboard(gone.get());
        FAIL() << "a keyboard was read from no server";
    } catch (const DisplayLost& lost) {
        EXPECT_STREQ(lost.what(), "lost the connection to the X server");
    }
}

} // namespace
} // namespace kov::x11
