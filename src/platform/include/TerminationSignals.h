#pragma once
// The requests to end the program that come from outside its window: SIGTERM and SIGINT on
// Unix; Ctrl+C, Ctrl+Break and the console closing on Windows, and there log-off and shut-down
// too. Until the window is on the screen they keep their default action, which ends the program
// wherever it waits (on a display that does not answer, say). From then on they are watched
// instead, so that the event pump and the busy wait can treat them as a close request: the
// program then ends the way it does when the window is closed, with status 0.

#include <memory>

namespace kov {

class TerminationSignals {
public:
    TerminationSignals();
    // Gives them back their default action.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Watches them from now on (on Unix: blocked on the calling, main, thread and read through a
    // signal descriptor). Where they cannot be watched they keep their default action.
    void Watch();
    // Stops watching them: one still pending then takes its default action.
    void Release();

    // Whether one of them has arrived while watched; never waits.
    bool Arrived();

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

// Keeps them away from the threads started while it lives (on Unix by blocking them on the
// calling thread, whose mask new threads inherit): they are the main thread's to read.
class TerminationSignalsBlocked {
public:
    TerminationSignalsBlocked();
    ~TerminationSignalsBlocked();
    TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
    TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

private:
    struct SavedMask;
    std::unique_ptr<SavedMask> saved_;
};

} // namespace kov
