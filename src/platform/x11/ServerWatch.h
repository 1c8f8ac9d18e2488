#pragma once
// A bound on calls that wait for the X server in ways the program cannot cut short: a library's
// round trips (xkbcommon's keymap read) and the window's own requests while it opens. While a
// watch lives, a thread of its own looks for a termination signal and for the limit to pass; at
// either it cuts the connection (a server that did not answer is given up), so that the wait
// ends with the connection broken, and the watch then says why in place of what the call made
// of the broken connection.

#include "PlatformWindow.h"
#include "XcbConnection.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace kov::x11 {

class ServerWatch {
public:
    // Without a thread to be had the call goes unwatched: the bound is a safeguard, and the
    // program can do without it.
    ServerWatch(const XcbConnection& connection, std::chrono::milliseconds limit);
    ~ServerWatch();
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    // Ends the watch (again, if it has ended). Throws TerminationRequested when it cut the
    // connection for a termination signal, DisplayLost when for a server that did not answer.
    void End();

private:
    enum class Cut { None, ForTermination, ForNoAnswer };
    void Watch(std::chrono::steady_clock::time_point deadline);
    void Stop();

    const XcbConnection& connection_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
    Cut cut_ = Cut::None;
    std::thread thread_;
};

// Runs the call under a watch of AnswerWait, and ends the watch once.
template <typename Call>
auto WithinAnswerWait(const XcbConnection& connection, Call&& call)
{
    ServerWatch watch(connection, AnswerWait);
    const auto watched = [&] {
        try {
            return std::forward<Call>(call)();
        } catch (...) {
            // What the cut means comes first; else what the call threw.
            watch.End();
            throw;
        }
    };
    if constexpr (std::is_void_v<decltype(watched())>) {
        watched();
        watch.End();
    } else {
        auto result = watched();
        watch.End();
        return result;
    }
}

} // namespace kov::x11
