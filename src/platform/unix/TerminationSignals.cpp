/*
 * Holds SIGTERM and SIGINT in two ways. TerminationSignals blocks them and reads them from a
 * non-blocking signalfd between Watch and Release, and remembers once one has arrived.
 * TerminationSignalsBlocked blocks them for its lifetime and restores the previous mask when
 * destroyed. pthread_sigmask changes only the calling thread's mask, so each call acts on
 * whichever thread makes it.
 */
#include "TerminationSignals.h"

#include <csignal>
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

// The signal descriptor they are read from while watched.
struct TerminationSignals::Watcher {
    // -1 while not watching; Watch and Release treat it as the watching flag.
    int fd = -1;
    // Stays true once set, so Arrived keeps answering yes after the descriptor is drained or
    // released.
    bool arrived = false;
};

struct TerminationSignalsBlocked::SavedMask {
    sigset_t before{};
};

TerminationSignals::TerminationSignals() : watcher_(std::make_unique<Watcher>())
{
}

TerminationSignals::~TerminationSignals()
{
    Release();
}

void TerminationSignals::Watch()
{
    // A second Watch while watching does nothing and keeps the one descriptor.
    if (watcher_->fd >= 0) {
        return;
    }
    const sigset_t set = Terminating();
    // Blocked first, so that an arriving signal is held pending for the signalfd instead of taking
    // its default action.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher_->fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (watcher_->fd < 0) {
        // Blocked and never read, they would be lost for the whole run.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

void TerminationSignals::Release()
{
    if (watcher_->fd < 0) {
        return;
    }
    close(watcher_->fd);
    watcher_->fd = -1;
    const sigset_t set = Terminating();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminationSignals::Arrived()
{
    signalfd_siginfo info{};
    // Drains every queued signal; the descriptor is non-blocking, so read fails once it is empty
    // and the loop ends.
    while (watcher_->fd >= 0 && read(watcher_->fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        watcher_->arrived = true;
    }
    return watcher_->arrived;
}

TerminationSignalsBlocked::TerminationSignalsBlocked() : saved_(std::make_unique<SavedMask>())
{
    const sigset_t set = Terminating();
    // The old mask is saved so that the destructor restores it exactly, including signals that
    // were blocked before.
    pthread_sigmask(SIG_BLOCK, &set, &saved_->before);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked()
{
    pthread_sigmask(SIG_SETMASK, &saved_->before, nullptr);
}

} // namespace kov
