#pragma once
// What the program sets up in its own process, each platform its own way.

namespace kov {

// Makes standard output and standard error usable. On Unix, descriptors 0 to 2 that the program
// was started without are opened on /dev/null, so that no file or connection opened later takes
// their number and gets the program's messages. On Windows, where a windowed program starts with
// no console, the ones not redirected go to the console of the program that started it, if any.
void PrepareStandardStreams();

// The libraries the process loads from now on come from the system's own folder only: on
// Windows a program in the Downloads folder then never loads a DLL that was put beside it. The
// first thing the program does. Nothing to do on Unix, whose loader looks where the system says.
void LoadSystemLibrariesOnly();

// The program's answers on the console are given: on Windows the console that
// PrepareStandardStreams attached to is let go, so that a Ctrl+C typed there later, or closing
// it, no longer ends a viewer that is nothing of the console's. Called once the window is made.
// Nothing to do on Unix.
void LeaveConsole();

// Whether the process has no file descriptor left: then no connection can be made, to a display
// that is there all the same. Never so on Windows, whose handles run out only with memory.
bool OutOfDescriptors();

// A file size limit below one picture makes sizing a picture's memory file fail (EFBIG), which
// the back ends handle, instead of killing the program with SIGXFSZ. Nothing to do on Windows.
void SurviveFileSizeLimit();

// Frame 0 is wanted at once; the others are made while frame 0 is on the screen, as batch work
// on Linux (SCHED_BATCH): a worker then never takes a core from the display server or from what
// the user runs when it wakes, and it still gets its fair share of the cores. A lower priority
// (a high nice value) would keep it off a busy machine's cores for seconds, and with it the end
// of the program, which cannot end before its threads have run once more. Windows has no such
// class, and its normal priority is kept for the same reason.
void MakeCallingThreadBatchWork();

} // namespace kov
