#pragma once
// Whether SIGTERM or SIGINT waits to be read. Once the window is on the screen the program
// blocks both and reads them itself; a back end that waits for its display looks here, so that
// such a signal ends a wait on a display that does not answer.

namespace kov {

bool TerminationPending();

} // namespace kov
