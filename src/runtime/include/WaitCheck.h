#pragma once
// What the program's long waits do about once a millisecond: the busy wait that paces the
// playback, and the wait for a picture still being made. They read the input that the display
// has sent into the window's own queue, so that a display kept waiting never has to cut the
// program off for not reading (the next pump delivers it, in order), and they tell whether the
// program is to end: a termination signal came, or a close request waits for the next pump,
// which then ends the program at once, whatever the pace.

#include "PlatformWindow.h"
#include "TerminationSignals.h"

namespace kov {

class WaitCheck {
public:
    // signals may be null: then only the window's input is read.
    explicit WaitCheck(TerminationSignals* signals = nullptr) : signals_(signals) {}

    // The window whose input is read: none before it is on the screen and after it has gone.
    void Serve(PlatformWindow* window) { window_ = window; }
    TerminationSignals* Signals() const { return signals_; }

    // Reads the window's input; whether a close request waits for the next pump or a
    // termination signal has come.
    bool EndRequested()
    {
        const bool closeWaiting = window_ != nullptr && window_->ReadInput();
        return closeWaiting || TerminationArrived();
    }
    // Whether a termination signal has come; reads no input.
    bool TerminationArrived() { return signals_ != nullptr && signals_->Arrived(); }

private:
    TerminationSignals* signals_;
    PlatformWindow* window_ = nullptr;
};

} // namespace kov
