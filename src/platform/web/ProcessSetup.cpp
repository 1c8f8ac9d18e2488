// The process's own set-up in a browser's Worker: there are no file descriptors, no libraries to
// load, no console and no scheduling classes.

#include "ProcessSetup.h"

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

} // namespace kov
