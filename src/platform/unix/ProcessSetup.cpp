/*
 * Standalone process-level helpers that share no state: reopening closed standard descriptors on
 * /dev/null, telling whether descriptors have run out, ignoring SIGXFSZ so that oversize writes
 * fail with an error, and moving the calling thread to batch scheduling.
 */
#include "ProcessSetup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace kov {

void PrepareStandardStreams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        // Skips open descriptors, and also any whose check fails for a reason other than EBADF, so
        // only a descriptor known to be closed is reopened.
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is this one, as the ones below it are open by now.
        const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

void LoadSystemLibrariesOnly()
{
}

void LeaveConsole()
{
}

bool OutOfDescriptors()
{
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        close(probe);
        return false;
    }
    // Only a per-process or system-wide table limit counts as running out; any other failure to
    // open returns false.
    return errno == EMFILE || errno == ENFILE;
}

void SurviveFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void MakeCallingThreadBatchWork()
{
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
}

} // namespace kov
