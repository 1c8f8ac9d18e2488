#pragma once
// SIGTERM and SIGINT. Until the window is on the screen they keep their default action, which
// ends the program wherever it waits (on a display that does not answer, say). From then on
// they are read through a signal file descriptor instead, so that the event pump and the busy
// wait can treat them as a close request: the program then ends the way it does when the
// window is closed, with status 0.

#include <csignal>

namespace kov {

class TerminationSignals {
public:
    TerminationSignals() = default;
    // Gives them back their default action.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Blocks both on the calling (main) thread and reads them from now on. Where no descriptor
    // can be had for them they keep their default action.
    void Watch();
    // Stops reading them: a signal still pending then takes its default action.
    void Release();

    // Whether one of them has arrived while watched; never waits.
    bool Arrived();

private:
    int fd_ = -1;
    bool arrived_ = false;
};

// Keeps SIGTERM and SIGINT blocked on the calling thread while it lives, so that the threads
// started meanwhile never take them: they are the main thread's to read.
class TerminationSignalsBlocked {
public:
    TerminationSignalsBlocked();
    ~TerminationSignalsBlocked();
    TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
    TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

private:
    sigset_t before_{};
};

} // namespace kov
