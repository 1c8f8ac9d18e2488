#include "ProcessSetup.h"

#include <cstdio>
#include <windows.h>

namespace kov {

namespace {

// Whether the handle leads somewhere: a console, a file or a pipe it was redirected to.
bool Usable(DWORD standardHandle)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points the stream at the console; one whose console cannot be opened after all stays as it
// was, writing nowhere.
void ToConsole(std::FILE* stream)
{
    if (std::freopen("CONOUT$", "w", stream) == nullptr) {
        std::clearerr(stream);
    }
}

} // namespace

void PrepareStandardStreams()
{
    const bool output = Usable(STD_OUTPUT_HANDLE);
    const bool error = Usable(STD_ERROR_HANDLE);
    if ((output && error) || AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
        return;
    }
    if (!output) {
        ToConsole(stdout);
    }
    if (!error) {
        ToConsole(stderr);
    }
}

void LoadSystemLibrariesOnly()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void LeaveConsole()
{
    // Without a console attached (output redirected, or none to attach to) this does nothing.
    FreeConsole();
}

bool OutOfDescriptors()
{
    return false;
}

void SurviveFileSizeLimit()
{
}

void MakeCallingThreadBatchWork()
{
}

} // namespace kov
