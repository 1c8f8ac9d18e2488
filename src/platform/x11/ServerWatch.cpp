/*
 * Bounds a blocking X call with a thread that waits on a condition variable until a deadline. It
 * wakes regularly to look for a termination signal, and cuts or gives up the connection when it
 * finds one or when time runs out. Stop sets ending_ and joins the thread, so End reads cut_ only
 * after the thread has finished writing it.
 */
#include "ServerWatch.h"

#include "TerminationPending.h"

#include <algorithm>
#include <system_error>

namespace kov::x11 {

ServerWatch::ServerWatch(const XcbConnection& connection, std::chrono::milliseconds limit) : connection_(connection)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    try {
        // The deadline is computed before the thread starts, so the time spent starting it counts
        // toward the limit.
        thread_ = std::thread([this, deadline] { Watch(deadline); });
    } catch (const std::system_error&) {
        // No thread to be had: unwatched.
    }
}

ServerWatch::~ServerWatch()
{
    Stop();
}

void ServerWatch::Stop()
{
    // Returns at once when no thread was started or the thread has already been joined, so End can
    // be called again.
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    ended_.notify_one();
    thread_.join();
}

void ServerWatch::End()
{
    Stop();
    if (cut_ == Cut::ForTermination) {
        throw TerminationRequested();
    }
    if (cut_ == Cut::ForNoAnswer) {
        throw DisplayLost(connection_.LostReason());
    }
}

void ServerWatch::Watch(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wakes at least every TerminationCheck, even long before the deadline, to look for a
        // termination signal.
        const auto wake = std::min(deadline, std::chrono::steady_clock::now() + TerminationCheck);
        if (ended_.wait_until(lock, wake, [this] { return ending_; })) {
            return;
        }
        if (TerminationPending()) {
            cut_ = Cut::ForTermination;
            connection_.Cut();
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            cut_ = Cut::ForNoAnswer;
            connection_.GiveUp();
            return;
        }
    }
}

} // namespace kov::x11
