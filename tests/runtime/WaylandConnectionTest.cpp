// The connection to the compositor over one end of a socket pair, the test playing the
// compositor at the other: one pump reads all that has been sent, not one buffer of it, so that
// a stream of events never backs up into the compositor.

#include "WaylandConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kov::wayland {
namespace {

// wl_registry.global(name, "x", 1) to the registry with the given id, as the wire has it:
// object id, size and opcode, then the arguments (the string with its length, padded).
void AppendGlobal(std::vector<std::uint32_t>& wire, std::uint32_t registry, std::uint32_t name)
{
    constexpr std::uint32_t bytes = 24;
    const std::uint32_t text = static_cast<std::uint32_t>('x'); // "x\0" in 4 bytes, little-endian
    wire.insert(wire.end(), {registry, bytes << 16, name, 2, text, 1});
}

TEST(WaylandConnection, OnePumpReadsEverythingTheCompositorHasSent)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const int compositor = ends[1];
    // libwayland takes the connection from WAYLAND_SOCKET when it is set (and unsets it).
    ASSERT_EQ(setenv("WAYLAND_SOCKET", std::to_string(ends[0]).c_str(), 1), 0);
    Connection connection;
    const WlRegistry registry(wl_display_get_registry(connection.Get()));
    int globals = 0;
    static constexpr wl_registry_listener Counting{
        [](void* data, wl_registry*, std::uint32_t, const char*, std::uint32_t) { ++*static_cast<int*>(data); },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry.get(), &Counting, &globals);

    // 1000 events, 24 KB: six times what libwayland reads at once.
    constexpr int sent = 1000;
    std::vector<std::uint32_t> wire;
    for (int name = 1; name <= sent; ++name) {
        AppendGlobal(wire, wl_proxy_get_id(reinterpret_cast<wl_proxy*>(registry.get())),
                     static_cast<std::uint32_t>(name));
    }
    const auto bytes = static_cast<ssize_t>(wire.size() * sizeof(std::uint32_t));
    ASSERT_EQ(write(compositor, wire.data(), static_cast<std::size_t>(bytes)), bytes);

    connection.Dispatch(0);
    EXPECT_EQ(globals, sent);
    close(compositor);
}

// Every wait on the compositor asks whether to stop (a termination signal, a close request)
// before each dispatch, and no dispatch waits longer than TerminationCheck, however long the
// wait: so a signal or a close is seen that soon.
TEST(WaylandDispatchUntil, AsksWhetherToStopBeforeEachDispatchOfAtMostTheTerminationCheck)
{
    std::vector<int> timeouts;
    int asked = 0;
    const auto dispatch = [&timeouts](int timeoutMs) { timeouts.push_back(timeoutMs); };
    EXPECT_FALSE(DispatchUntil(
        std::chrono::seconds(20), [] { return false; }, [&asked] { return ++asked == 3; }, dispatch));
    ASSERT_EQ(timeouts.size(), 2u);
    for (const int timeout : timeouts) {
        EXPECT_GT(timeout, 0);
        EXPECT_LE(timeout, TerminationCheck.count());
    }
    // Done first: no stop is asked for once the wait is over.
    asked = 0;
    EXPECT_TRUE(DispatchUntil(
        std::chrono::seconds(20), [&timeouts] { return timeouts.size() == 4; }, [&asked] { return ++asked > 2; },
        dispatch));
    // A stop that throws (a termination signal) ends the wait with its exception.
    EXPECT_THROW(
        DispatchUntil(
            std::chrono::seconds(20), [] { return false; }, []() -> bool { throw TerminationRequested(); }, dispatch),
        TerminationRequested);
}

} // namespace
} // namespace kov::wayland
