#pragma once
// SIGTERM and SIGINT, read through a signal file descriptor instead of a handler, so that the
// event pump can treat them as a close request: the program then ends the way it does when the
// window is closed, with status 0.

namespace kov {

class TerminationSignals {
public:
    // Blocks both signals for this thread and every thread started after it; make it first.
    TerminationSignals();
    // Restores the signal mask: a signal still pending then takes its default action.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether one of them has arrived; never waits.
    bool Arrived();

private:
    int fd_ = -1;
    bool arrived_ = false;
};

} // namespace kov
