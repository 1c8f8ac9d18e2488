#pragma once
// The one place where a request to end the program from outside its window is kept on Windows:
// Ctrl+C, Ctrl+Break and the console closing arrive on a thread that the system starts, through
// a handler that takes no argument, and log-off and shut-down through the window's messages.
// Both only set it; TerminationSignals reads it while watched.

namespace kov::windows {

void RequestTermination();
bool TerminationWasRequested();

} // namespace kov::windows
