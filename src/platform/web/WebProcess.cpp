// The process's own parts in a browser's Worker: there are no file descriptors, no signals and no
// scheduling classes. The page ends the program by ending its Worker.

#include "ProcessSetup.h"
#include "TerminationSignals.h"

namespace kov {

void PrepareStandardStreams()
{
    // Standard output and error go to the console, through the Worker's glue.
}

bool OutOfDescriptors()
{
    return false;
}

void SurviveFileSizeLimit()
{
    // No files are written.
}

void MakeCallingThreadBatchWork()
{
    // One thread: the pictures are made on it.
}

void LoadSystemLibrariesOnly()
{
    // The program is one module: it loads no library.
}

void LeaveConsole()
{
    // No console to leave.
}

struct TerminationSignals::Watcher {};

TerminationSignals::TerminationSignals() = default;
TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::Watch()
{
    // Nothing comes from outside the page: it ends the Worker instead.
}

void TerminationSignals::Release() {}

bool TerminationSignals::Arrived()
{
    return false;
}

struct TerminationSignalsBlocked::SavedMask {};

TerminationSignalsBlocked::TerminationSignalsBlocked() = default;
TerminationSignalsBlocked::~TerminationSignalsBlocked() = default;

} // namespace kov
