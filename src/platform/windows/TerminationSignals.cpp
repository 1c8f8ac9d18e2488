#include "TerminationSignals.h"

#include "TerminationRequest.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <windows.h>

namespace kov {

namespace windows {

namespace {

// The system's console handler can reach nothing else: it is called with the event alone.
std::atomic<bool>& Requested()
{
    static std::atomic<bool> requested{false};
    return requested;
}

// Ctrl+C and Ctrl+Break are answered at once: the main thread sees the request within a
// millisecond and ends the program. For the console closing, log-off and shut-down the system
// ends the process as soon as the handler returns, so it waits for the main thread to end it
// first, with the status of a close request (the system allows five seconds).
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    RequestTermination();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
    }
    return TRUE;
}

} // namespace

void RequestTermination()
{
    Requested().store(true);
}

bool TerminationWasRequested()
{
    return Requested().load();
}

} // namespace windows

struct TerminationSignals::Watcher {
    bool watching = false;
};

// Nothing to save: the console's events come on a thread of the system's, never a worker.
struct TerminationSignalsBlocked::SavedMask {};

TerminationSignals::TerminationSignals() : watcher_(std::make_unique<Watcher>())
{
}

TerminationSignals::~TerminationSignals()
{
    Release();
}

void TerminationSignals::Watch()
{
    if (!watcher_->watching) {
        watcher_->watching = SetConsoleCtrlHandler(windows::OnConsoleEvent, TRUE) != 0;
    }
}

void TerminationSignals::Release()
{
    if (watcher_->watching) {
        SetConsoleCtrlHandler(windows::OnConsoleEvent, FALSE);
        watcher_->watching = false;
    }
}

bool TerminationSignals::Arrived()
{
    return windows::TerminationWasRequested();
}

TerminationSignalsBlocked::TerminationSignalsBlocked() = default;
TerminationSignalsBlocked::~TerminationSignalsBlocked() = default;

} // namespace kov
