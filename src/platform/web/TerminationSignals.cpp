// Requests to end the program from outside its window, in a browser's Worker: there are no
// signals. The page ends the program by ending its Worker.

#include "TerminationSignals.h"

namespace kov {

struct TerminationSignals::Watcher {};

TerminationSignals::TerminationSignals() = default;
TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::Watch()
{
    // Nothing comes from outside the page: it ends the Worker instead.
}

void TerminationSignals::Release()
{
}

bool TerminationSignals::Arrived()
{
    return false;
}

struct TerminationSignalsBlocked::SavedMask {};

TerminationSignalsBlocked::TerminationSignalsBlocked() = default;
TerminationSignalsBlocked::~TerminationSignalsBlocked() = default;

} // namespace kov
