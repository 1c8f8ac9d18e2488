/*
 * Watch blocks SIGTERM and SIGINT on the calling thread and opens a non-blocking signal descriptor
 * for them; Arrived drains it and latches whether either came; Release, also run by the
 * destructor, closes it and unblocks both. TerminationSignalsBlocked blocks the same pair while it
 * lives, then restores the thread's earlier mask.
 */
#include "TerminationSignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kov {

namespace {

sigset_t Terminating()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

TerminationSignals::~TerminationSignals()
{
    Release();
}

void TerminationSignals::Watch()
{
    if (fd_ >= 0) {
        return;
    }
    const sigset_t set = Terminating();
    // Blocking must come first, or a signal takes its default action instead of waiting to be
    // read.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        // Blocked and never read, they would be lost for the whole run.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

void TerminationSignals::Release()
{
    if (fd_ < 0) {
        return;
    }
    close(fd_);
    fd_ = -1;
    const sigset_t set = Terminating();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminationSignals::Arrived()
{
    signalfd_siginfo info{};
    // Each full read takes one pending signal; the loop stops once none is left, as the descriptor
    // never waits.
    while (fd_ >= 0 && read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        arrived_ = true;
    }
    return arrived_;
}

TerminationSignalsBlocked::TerminationSignalsBlocked()
{
    const sigset_t set = Terminating();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked()
{
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

} // namespace kov
